#include "reportoutput/ui/PrintQueue.h"

#include "reportoutput/ui/PrintJobRefusal.h"

#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

using Outcome = PrintQueue::Answer::Outcome;

struct HttpClose {
    void operator()(http_t* i_obHttp) const { httpClose(i_obHttp); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* i_obIpp) const { ippDelete(i_obIpp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// How long a connection to the print system may take to be made (milliseconds).
constexpr int ConnectMs = 30000;
// How much of the job's file is read and sent at a time.
constexpr qint64 ChunkBytes = 64 * 1024;
// The messages the scheduler gives a queue stopped or refusing jobs without a reason: the
// state says all there is to say.
constexpr const char* NoReasonGiven[] = {"Paused", "Rejecting Jobs"};

// A connection of its own to the print system the program uses (CUPS_SERVER, the client
// settings, or the local scheduler); null when nothing answers there.
Connection connectToPrintSystem() {
    return Connection(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMs, nullptr));
}

// A refusal read from the last CUPS call; a call that failed without a reason failed all
// the same.
PrintQueue::Answer refusedWith(ipp_status_t i_status) {
    const int status = int(i_status);
    if (i_status == IPP_STATUS_ERROR_NOT_FOUND) return {Outcome::NotFound, status, {}};
    // The library's word for a connection that failed or broke off.
    if (i_status == IPP_STATUS_ERROR_INTERNAL || i_status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return {Outcome::NoPrintSystem, status, {}};
    return {Outcome::Refused,
            PrintJobRefusal::IsSuccess(status) ? int(IPP_STATUS_ERROR_BAD_REQUEST) : status,
            {}};
}

// What the print system says of the queue: Printing when it is there and prints (or its
// state cannot be asked), Waiting when it is there but stopped, else why it cannot be given a
// job; with the reason the queue's administrator gave for its state, if any.
PrintQueue::Answer askQueue(http_t* i_obHttp, const QByteArray& i_rQueue) {
    char uri[HTTP_MAX_URI];
    // A name no queue can have (the print system allows no '/', '#' or blank in one).
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", i_rQueue.constData()) != HTTP_URI_STATUS_OK)
        return {Outcome::NotFound, int(IPP_STATUS_ERROR_NOT_FOUND), {}};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    // The request goes with the call, answered or not.
    const IppMessage response(cupsDoRequest(i_obHttp, request, "/"));
    const ipp_status_t status = cupsLastError();
    if (!response || !PrintJobRefusal::IsSuccess(int(status))) {
        // A queue the print system does not know, or a print system that does not answer,
        // takes no job; any other refusal of the question leaves the job's own answer to tell.
        const PrintQueue::Answer refusal = refusedWith(status);
        return refusal.Result == Outcome::Refused ? PrintQueue::Answer{Outcome::Printing, 0, {}} : refusal;
    }
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    PrintQueue::Answer answer{stopped ? Outcome::Waiting : Outcome::Printing, 0, {}};
    ipp_attribute_t* message = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    if (text && std::none_of(std::begin(NoReasonGiven), std::end(NoReasonGiven),
                             [text](const char* i_szDefault) { return std::strcmp(text, i_szDefault) == 0; }))
        answer.StateMessage = QString::fromUtf8(text).trimmed();
    return answer;
}

// The refusal of a job, with the reason the queue's administrator gave for its state (a
// queue refusing jobs "for maintenance"), as the queue was asked before the job. The library
// answers a queue that is gone as an internal error, so the print system is asked again what
// became of the queue.
PrintQueue::Answer jobRefusal(const QByteArray& i_rQueue, const PrintQueue::Answer& i_rState) {
    PrintQueue::Answer refusal = refusedWith(cupsLastError());
    refusal.StateMessage = i_rState.StateMessage;
    if (refusal.Result != Outcome::NoPrintSystem) return refusal;
    const Connection http = connectToPrintSystem();
    if (!http) return refusal;
    const PrintQueue::Answer queue = askQueue(http.get(), i_rQueue);
    return queue.Taken() ? refusal : queue;
}

// Takes back a job whose document did not arrive whole, over a connection of its own (the
// job's own may be broken off mid-request). Its answer changes nothing: a job the print system
// cannot be told to cancel is ended by the print system itself when no document follows.
void cancelJob(const QByteArray& i_rQueue, int i_inJob) {
    const Connection http = connectToPrintSystem();
    if (http) cupsCancelJob2(http.get(), i_rQueue.constData(), i_inJob, 0);
}

} // namespace

namespace PrintQueue {

Answer SendPdf(const QString& i_rstPrinter, const QString& i_rstPath, const QString& i_rstName,
               const JobOptions& i_rOptions) {
    const QByteArray queue = i_rstPrinter.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray name = i_rstName.toUtf8();
    Connection http = connectToPrintSystem();
    if (!http) return {Outcome::NoPrintSystem, int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE), {}};
    // Whether the queue is there and prints; a stopped queue takes the job and keeps it.
    const Answer state = askQueue(http.get(), queue);
    if (!state.Taken()) return state;

    std::vector<cups_option_t> options;
    options.reserve(i_rOptions.size());
    for (const auto& [option, value] : i_rOptions)
        options.push_back({const_cast<char*>(option.constData()), const_cast<char*>(value.constData())});
    const int job = cupsCreateJob(http.get(), queue.constData(), name.constData(), int(options.size()),
                                  options.empty() ? nullptr : options.data());
    if (job <= 0) return jobRefusal(queue, state);

    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) {
        cancelJob(queue, job);
        return {Outcome::NotRead, 0, {}};
    }
    if (cupsStartDocument(http.get(), queue.constData(), job, name.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        const Answer refusal = jobRefusal(queue, state);
        http.reset();
        cancelJob(queue, job);
        return refusal;
    }
    std::vector<char> chunk(static_cast<size_t>(ChunkBytes));
    for (;;) {
        const qint64 read = file.read(chunk.data(), ChunkBytes);
        if (read == 0) break;
        if (read < 0) {
            // The document is left unfinished: the job is taken back, nothing is printed.
            http.reset();
            cancelJob(queue, job);
            return {Outcome::NotRead, 0, {}};
        }
        if (cupsWriteRequestData(http.get(), chunk.data(), size_t(read)) != HTTP_STATUS_CONTINUE) {
            const Answer refusal = jobRefusal(queue, state);
            http.reset();
            cancelJob(queue, job);
            return refusal;
        }
    }
    // The print system's answer to this job's document.
    if (!PrintJobRefusal::IsSuccess(int(cupsFinishDocument(http.get(), queue.constData())))) {
        const Answer refusal = jobRefusal(queue, state);
        http.reset();
        cancelJob(queue, job);
        return refusal;
    }
    return state;
}

} // namespace PrintQueue
