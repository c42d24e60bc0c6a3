/*
 * Times benchmark measurements and judges them against targets. Measure runs set-up, timed body
 * and tear-down for each run, and appends one Result per measurement to m_results. That Result
 * holds the per-run milliseconds and the highest resident-memory peak and rise. Wanted and
 * WantedAny check keys against the --only list in m_only, so an unwanted measurement, or a whole
 * group's set-up, can be skipped. Find, Ratio and Verdict look results up only when asked. A
 * reference named by vs may therefore be measured before or after the result that names it, but an
 * unmeasured reference leaves the verdict at -1. Print, AllPassed and Missed all go through
 * Verdict, and the static probes read getrusage, /proc/self/status and mallinfo2.
 */
#include "BenchHarness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <QElapsedTimer>
#include <sys/resource.h>

// C linkage keeps the symbol's name unmangled, so a profiler's function filter can name it exactly
// as written.
extern "C" __attribute__((noinline)) void KmBench_Measured(const std::function<void()>& i_body) {
    i_body();
    // An empty statement the compiler must keep, so that calls are never merged into the caller.
    asm volatile("" ::: "memory");
}

// Sorts a copy so that ms keeps its run order; {3, 1, 2} gives 2, {4, 1, 3, 2} gives (2 + 3) / 2 =
// 2.5, and no runs give 0.
double BenchHarness::Result::median() const {
    if (ms.empty()) return 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// 0 when nothing was recorded, the same value median gives in that case.
double BenchHarness::Result::fastest() const {
    return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
}

// A run count of zero or less becomes 1. Empty pieces are dropped and each piece is trimmed, so
// "km., mw.filter*," yields the two entries "km." and "mw.filter*".
BenchHarness::BenchHarness(int i_inRuns, const QString& i_rstOnly) : m_runs(std::max(1, i_inRuns)) {
    for (const QString& part : i_rstOnly.split(u',', Qt::SkipEmptyParts))
        m_only << part.trimmed();
}

bool BenchHarness::Wanted(const QString& i_rstKey) const {
    if (m_only.isEmpty()) return true;
    // "km.requery" is that key alone; "km." or "km.filter*" every key that begins so.
    return std::any_of(m_only.begin(), m_only.end(), [&](const QString& k) {
        if (k.endsWith(u'*')) return i_rstKey.startsWith(k.chopped(1));
        // The dot stays in the prefix, so "km." matches "km.backup" but not the bare key "km".
        if (k.endsWith(u'.')) return i_rstKey.startsWith(k);
        return i_rstKey == k;
    });
}

// True when some wanted key could begin with the prefix. Either the entry's stem extends the
// prefix (entry "km.requery", prefix "km." gives true), or the entry is a pattern that covers the
// prefix (entry "km.", prefix "km.backup" gives true). A plain entry "km.backup" with prefix
// "km.backupX" gives false.
bool BenchHarness::WantedAny(const QString& i_rstPrefix) const {
    if (m_only.isEmpty()) return true;
    return std::any_of(m_only.begin(), m_only.end(), [&](const QString& k) {
        const bool pattern = k.endsWith(u'*') || k.endsWith(u'.');
        const QString stem = k.endsWith(u'*') ? k.chopped(1) : k;
        return stem.startsWith(i_rstPrefix) || (pattern && i_rstPrefix.startsWith(stem));
    });
}

void BenchHarness::Measure(const QString& i_rstKey, const QString& i_rstLabel,
                           const std::function<void()>& i_setup, const std::function<void()>& i_body,
                           const std::function<void()>& i_teardown, const QString& i_rstVs, Target i_target,
                           int i_inRuns) {
    if (!Wanted(i_rstKey)) return;
    Result r{i_rstKey, i_rstLabel, {}, i_rstVs, i_target};
    // A positive per-call count overrides the harness default; FileBench passes at most 3.
    const int runs = i_inRuns > 0 ? i_inRuns : m_runs;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        if (i_setup) i_setup();
        // The reset comes after set-up and before the baseline, so memory the set-up allocated
        // counts neither in the peak nor in the rise.
        ResetResidentPeak();
        const double before = ResidentMiB();
        timer.start();
        // An exception thrown here leaves the loop before tear-down and before the result is
        // stored, so nothing of this measurement is kept.
        KmBench_Measured(i_body);
        const qint64 ns = timer.nsecsElapsed();
        const double peak = ResidentPeakMiB();
        // Across runs the highest peak and the largest rise are kept, not their averages.
        r.peakMiB = std::max(r.peakMiB, peak);
        r.riseMiB = std::max(r.riseMiB, peak - before);
        // Tear-down runs after the peak is read, so its own time and memory stay out of the
        // result.
        if (i_teardown) i_teardown();
        // Nanoseconds to milliseconds: 2 500 000 ns is stored as 2.5.
        r.ms.push_back(double(ns) / 1e6);
    }
    // Progress goes to stderr so it never mixes with the table Print writes to its own file.
    std::fprintf(stderr, "  %-22s %10.2f ms  (%d runs)\n", qPrintable(i_rstKey), r.median(), runs);
    m_results.push_back(std::move(r));
}

// Linear search; with duplicate keys the first stored result answers for Median, Ratio and
// Verdict.
const BenchHarness::Result* BenchHarness::Find(const QString& i_rstKey) const {
    for (const Result& r : m_results)
        if (r.key == i_rstKey) return &r;
    return nullptr;
}

double BenchHarness::Median(const QString& i_rstKey) const {
    const Result* r = Find(i_rstKey);
    // -1 tells an unmeasured key apart from a real median, which is never negative.
    return r ? r->median() : -1;
}

void BenchHarness::Note(const QString& i_rstLine) {
    m_notes << i_rstLine;
}

double BenchHarness::Ratio(const Result& i_rResult) const {
    // -1 when there is no vs, when the reference was never measured, or when its median is 0,
    // which would otherwise divide by zero; 30 ms against a 12 ms reference gives 2.5.
    const Result* ref = i_rResult.vs.isEmpty() ? nullptr : Find(i_rResult.vs);
    if (!ref || ref->median() <= 0) return -1;
    return i_rResult.median() / ref->median();
}

int BenchHarness::Verdict(const Result& i_rResult) const {
    switch (i_rResult.target.kind) {
    case Target::None:
        return -1;
    case Target::MsAtMost:
        // The limit is inclusive: a 50.0 ms median with a 50 ms target passes.
        return i_rResult.median() <= i_rResult.target.limit ? 1 : 0;
    case Target::RatioAtMost: {
        const double ratio = Ratio(i_rResult);
        // A missing reference makes the verdict -1, not a failure.
        if (ratio < 0) return -1;
        return ratio <= i_rResult.target.limit ? 1 : 0;
    }
    }
    // Reached only for a kind value outside the three enumerators.
    return -1;
}

bool BenchHarness::AllPassed() const {
    // Only a 0 verdict counts against; results without a target or reference, and an empty
    // harness, still give true.
    return std::none_of(m_results.begin(), m_results.end(),
                        [this](const Result& r) { return Verdict(r) == 0; });
}

QStringList BenchHarness::Missed() const {
    QStringList keys;
    for (const Result& r : m_results)
        if (Verdict(r) == 0) keys << r.key;
    return keys;
}

void BenchHarness::Print(std::FILE* o_file) const {
    std::fprintf(o_file,
                 "| measurement | key | median ms | fastest ms | compared with | ratio | target | result "
                 "| peak RSS MiB (rise) |\n");
    // The "--:" cells right-align the numeric columns in Markdown.
    std::fprintf(o_file, "|---|---|--:|--:|---|--:|---|---|--:|\n");
    for (const Result& r : m_results) {
        const double ratio = Ratio(r);
        QString target;
        switch (r.target.kind) {
        case Target::None:
            break;
        case Target::MsAtMost:
            target = QStringLiteral("<= %1 ms").arg(r.target.limit);
            break;
        case Target::RatioAtMost:
            target = QStringLiteral("<= %1x").arg(r.target.limit);
            break;
        }
        const int verdict = Verdict(r);
        std::fprintf(o_file, "| %s | %s | %.2f | %.2f | %s | %s | %s | %s | %.0f (+%.1f) |\n",
                     qPrintable(r.label), qPrintable(r.key), r.median(), r.fastest(),
                     r.vs.isEmpty() ? "" : qPrintable(r.vs),
                     ratio < 0 ? "" : qPrintable(QString::number(ratio, 'f', 2) + u'x'), qPrintable(target),
                     verdict < 0 ? ""
                     : verdict   ? "pass"
                                 : "FAIL",
                     r.peakMiB, std::max(0.0, r.riseMiB));
    }
    // The blank line keeps the notes from being read as more table rows.
    if (!m_notes.isEmpty()) std::fprintf(o_file, "\n");
    for (const QString& note : m_notes)
        std::fprintf(o_file, "%s\n", qPrintable(note));
}

double BenchHarness::PeakMemoryMiB() {
    // Zero-initialised, so an unchecked failing call reports 0.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in MiB; 0 when missing.
double statusMiB(const char* i_stName) {
    // Reads the file line by line and stops at the first line whose field name is exactly
    // i_stName. A line such as "VmHWM:   204800 kB" gives 204800 / 1024 = 200 MiB. The name must
    // be followed at once by ':', so a longer field sharing the prefix is not taken. atof skips
    // the spaces and stops before " kB".
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    const size_t length = std::strlen(i_stName);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, i_stName, length) == 0 && line[length] == ':') {
            kib = std::atof(line + length + 1);
            break;
        }
    std::fclose(f);
    return kib / 1024.0;
}

} // namespace

double BenchHarness::ResidentMiB() {
    return statusMiB("VmRSS");
}

bool BenchHarness::ResetResidentPeak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    // The close flushes the buffered write, so a failed write can show up only at fclose; true
    // needs both.
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

double BenchHarness::ResidentPeakMiB() {
    return statusMiB("VmHWM");
}

double BenchHarness::AnonymousMiB() {
    return statusMiB("RssAnon");
}

double BenchHarness::HeapInUseMiB() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks is the space allocated from the arenas, and hblkhd the space in separately mapped
    // blocks.
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}
