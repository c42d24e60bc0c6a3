#pragma once
// Runs each measurement several times (set-up and tear-down untimed), keeps the times,
// and prints one table: median and fastest time in milliseconds, the ratio to the raw
// limit the measurement compares with, and its target with pass or fail.
//
// The timed body runs inside KmBench_Measured, a function that is never inlined, so that
//   valgrind --tool=callgrind --toggle-collect=KmBench_Measured km_bench --dir DIR --only KEY --runs 1
// counts the instructions of that measurement alone.

#include <cstdio>
#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

/// Runs the body once; the one place the instruction counter is switched on.
extern "C" void KmBench_Measured(const std::function<void()>& i_body);

/// What a measurement must meet: at most a ratio to its reference, or at most a time.
struct BenchTarget {
    enum Kind { None, RatioAtMost, MsAtMost };
    Kind kind = None;
    double limit = 0;
    static BenchTarget Ratio(double limit) { return {RatioAtMost, limit}; }
    static BenchTarget Ms(double limit) { return {MsAtMost, limit}; }
};

class BenchHarness {
public:
    using Target = BenchTarget;

    struct Result {
        QString key;
        QString label;
        std::vector<double> ms; ///< every run, in run order
        QString vs;             ///< key of the raw limit it compares with, or ""
        Target target;
        double peakMiB = 0; ///< highest resident size while a timed body ran
        double riseMiB = 0; ///< the most that resident size rose above its level before the body
        double median() const;
        double fastest() const;
    };

    /// i_rstOnly: keys to run, comma-separated ("" runs everything); a key ending in "." or
    /// "*" stands for every key that begins so ("km.", "mw.filter*").
    BenchHarness(int i_inRuns, const QString& i_rstOnly);

    int Runs() const { return m_runs; }
    /// Whether a measurement of that key runs (the --only choice).
    bool Wanted(const QString& i_rstKey) const;
    /// Whether any measurement whose key begins with the prefix may run (to skip set-ups).
    bool WantedAny(const QString& i_rstPrefix) const;

    /// Runs set-up, the timed body and tear-down i_inRuns times (the harness's default
    /// when 0); nothing when the key is not wanted. An exception ends the run and
    /// reaches the caller.
    void Measure(const QString& i_rstKey, const QString& i_rstLabel, const std::function<void()>& i_setup,
                 const std::function<void()>& i_body, const std::function<void()>& i_teardown,
                 const QString& i_rstVs = QString(), Target i_target = Target(), int i_inRuns = 0);

    /// The median of a measurement in milliseconds; -1 when it was not measured.
    double Median(const QString& i_rstKey) const;
    /// A line printed under the table (a rate worked out from the medians).
    void Note(const QString& i_rstLine);

    /// The table as Markdown, so that it reads in a terminal and pastes into the README, and
    /// the notes under it.
    void Print(std::FILE* o_file) const;
    /// True when every measured target passed (targets whose reference was not measured
    /// are left out).
    bool AllPassed() const;
    /// The keys of the targets that failed.
    QStringList Missed() const;

    /// Peak resident memory of the process so far (getrusage ru_maxrss), in MiB.
    static double PeakMemoryMiB();
    /// Resident size now (VmRSS), in MiB; 0 where /proc does not tell.
    static double ResidentMiB();
    /// Starts a new peak of the resident size at the present size (Linux: clear_refs 5);
    /// false where that is not possible (the peak then is the process's).
    static bool ResetResidentPeak();
    /// The peak of the resident size since the last reset (VmHWM), in MiB.
    static double ResidentPeakMiB();
    /// Heap memory in use now (mallinfo2: allocated, not merely kept by the allocator), in MiB.
    static double HeapInUseMiB();
    /// Anonymous resident memory now (RssAnon: the heap and memory mapped for arrays, not the
    /// pages of files such as fonts), in MiB; 0 where /proc does not tell.
    static double AnonymousMiB();

private:
    const Result* Find(const QString& i_rstKey) const;
    /// The ratio to the reference, or a negative number without one.
    double Ratio(const Result& i_rResult) const;
    /// 1 pass, 0 fail, -1 no target or no reference.
    int Verdict(const Result& i_rResult) const;

    int m_runs;
    QStringList m_only;
    std::vector<Result> m_results;
    QStringList m_notes;
};
