#pragma once

// What every benchmark shares: medians of timed runs, the process's memory, and the goal the
// project holds printed beside each figure.

#include <QElapsedTimer>
#include <QList>
#include <QString>

namespace tavun::bench {

double median(QList<double> values);

double msSince(const QElapsedTimer& timer);

// The median in milliseconds of `runs` runs of `run`, after one run to warm up.
template<typename Run> double medianMs(int runs, Run run)
{
    run();
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << msSince(timer);
    }
    return median(times);
}

// Kilobytes from a line of /proc/self/status ("VmRSS:" resident now, "VmHWM:" the peak); -1 when
// unknown.
long statusKb(const char* key);
// Starts a new peak-memory measurement from the current resident size.
void resetPeak();

// A goal a figure must meet, as the project holds it.
struct Goal
{
    enum class Kind { None, Under, AtMost, AtLeast };
    Kind kind = Kind::None;
    double limit = 0;
    const char* unit = "";

    bool isSet() const { return kind != Kind::None; }
    // NaN: the figure could not be measured, which meets no goal.
    bool met(double value) const;
    // "< 50 ms", "<= 1.5x", ">= 100000 rows/s", or "none".
    QString text() const;
    // "goal < 50 ms: met", "goal <= 1.5x: MISSED", or "goal: none".
    QString verdict(double value) const;
};

// A time or a size that must stay under the limit.
constexpr Goal under(double limit, const char* unit) { return {Goal::Kind::Under, limit, unit}; }
constexpr Goal underMs(double ms) { return under(ms, "ms"); }
// A ratio to the engine's own client for the same work: at most `ratio` times its figure.
constexpr Goal atMostTimes(double ratio) { return {Goal::Kind::AtMost, ratio, "x"}; }
// A rate that must reach the limit.
constexpr Goal atLeast(double limit, const char* unit) { return {Goal::Kind::AtLeast, limit, unit}; }
// A figure shown for comparison only.
constexpr Goal noGoal() { return {}; }

} // namespace tavun::bench
