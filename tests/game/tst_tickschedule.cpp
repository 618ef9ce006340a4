#include "tickschedule.h"

#include <QTest>

#include <chrono>

using tavrolo::TickSchedule;
using namespace std::chrono_literals;

namespace {

constexpr int interval = 20;

TickSchedule::Time at(std::chrono::microseconds time)
{
    return time;
}

// A schedule of `interval` started at 0: its first deadline is at 20 ms.
TickSchedule startedAtZero()
{
    TickSchedule schedule;
    schedule.setInterval(interval, at(0us));
    return schedule;
}

} // namespace

class TestTickSchedule : public QObject {
    Q_OBJECT

private slots:
    void aLateTickMovesTheScheduleOnlyWhenAWholeIntervalLate_data();
    void aLateTickMovesTheScheduleOnlyWhenAWholeIntervalLate();
    void aWakeUpBeforeTheDeadlineIsNoTick();
    void aTickThatSetsTheTimerKeepsItsOwnSchedule();
    void aWakeUpTicksOnlyWhenDue();
    void ticksNeedBothAnIntervalAndTheFlag();
    void aRestartCountsFromItsMoment();
};

void TestTickSchedule::aLateTickMovesTheScheduleOnlyWhenAWholeIntervalLate_data()
{
    QTest::addColumn<int>("endedAtUs");
    QTest::addColumn<int>("nextDueUs");

    // The first tick, due at 20 ms, ends at ... and the next is due at ...
    // clang-format off
    QTest::newRow("on time")                        << 20'000   << 40'000;
    QTest::newRow("a little late")                  << 26'000   << 40'000;
    QTest::newRow("just short of an interval late") << 39'999   << 40'000;
    QTest::newRow("an interval late")               << 40'000   << 60'000;
    QTest::newRow("a second late")                  << 1'020'000 << 1'040'000;
    // clang-format on
}

void TestTickSchedule::aLateTickMovesTheScheduleOnlyWhenAWholeIntervalLate()
{
    QFETCH(int, endedAtUs);
    QFETCH(int, nextDueUs);
    TickSchedule schedule = startedAtZero();
    QVERIFY(schedule.tickIsDue(at(20ms)));
    schedule.tickBegins();
    schedule.tickEnded(at(std::chrono::microseconds(endedAtUs)));
    QCOMPARE(schedule.wakeAt(), std::optional(at(std::chrono::microseconds(nextDueUs))));
}

void TestTickSchedule::aWakeUpBeforeTheDeadlineIsNoTick()
{
    TickSchedule schedule = startedAtZero();
    QVERIFY(!schedule.tickIsDue(at(19'999us)));
    QVERIFY(schedule.tickIsDue(at(20ms)));
    schedule.setEnabled(false, at(20ms));
    QVERIFY(!schedule.tickIsDue(at(1s)));
    QCOMPARE(schedule.wakeAt(), std::nullopt);
}

void TestTickSchedule::aWakeUpTicksOnlyWhenDue()
{
    TickSchedule schedule = startedAtZero();
    int ticks = 0;
    TickSchedule::Time clock = at(19ms);
    const auto now = [&] { return clock; };
    QVERIFY(!schedule.wake(now, [&] { ++ticks; }));
    clock = at(20ms);
    QVERIFY(schedule.wake(now, [&] { ++ticks; }));
    QCOMPARE(ticks, 1);
    QCOMPARE(schedule.wakeAt(), std::optional(at(40ms)));
}

// The turn cycle stops Timer1 for the reveal and starts it again once the box
// is closed: the next tick is an interval after that, however long the tick took.
void TestTickSchedule::aTickThatSetsTheTimerKeepsItsOwnSchedule()
{
    TickSchedule schedule = startedAtZero();
    schedule.tickBegins();
    schedule.setEnabled(false, at(21ms));
    schedule.setEnabled(true, at(3s));
    schedule.tickEnded(at(3001ms));
    QCOMPARE(schedule.wakeAt(), std::optional(at(3020ms)));
}

void TestTickSchedule::ticksNeedBothAnIntervalAndTheFlag()
{
    TickSchedule schedule;
    QVERIFY(!schedule.ticking()); // enabled, but an interval of 0
    schedule.setEnabled(false, at(0us));
    schedule.setInterval(interval, at(0us));
    QVERIFY(!schedule.ticking());
    schedule.setEnabled(true, at(5ms));
    QCOMPARE(schedule.wakeAt(), std::optional(at(25ms)));

    // Set again, the same interval keeps its deadline; a new one counts from now.
    schedule.setInterval(interval, at(10ms));
    QCOMPARE(schedule.wakeAt(), std::optional(at(25ms)));
    schedule.setInterval(interval * 2, at(10ms));
    QCOMPARE(schedule.wakeAt(), std::optional(at(50ms)));
    schedule.setInterval(0, at(11ms));
    QVERIFY(!schedule.ticking());
}

void TestTickSchedule::aRestartCountsFromItsMoment()
{
    TickSchedule schedule = startedAtZero();
    schedule.restartFrom(at(7s));
    QCOMPARE(schedule.wakeAt(), std::optional(at(7020ms)));
    schedule.setEnabled(false, at(7s));
    schedule.restartFrom(at(8s));
    QVERIFY(!schedule.ticking());
}

QTEST_APPLESS_MAIN(TestTickSchedule)
#include "tst_tickschedule.moc"
