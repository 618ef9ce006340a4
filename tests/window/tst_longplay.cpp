// A long game through the real window: the tick handler is called directly,
// every outcome box is closed the moment it opens, and the memory the game
// holds must not grow with the turns.

#include "form1.h"
#include "formtimer.h"
#include "messageboxcloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>

#include <cstddef>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own count; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(); // NOLINT(bugprone-reserved-identifier)
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap now, whichever allocator is in use.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

class TestLongPlay : public QObject {
    Q_OBJECT

private slots:
    void tenThousandRevealsKeepMemoryFlat();
};

void TestLongPlay::tenThousandRevealsKeepMemoryFlat()
{
    // The computer's hands come from the sample pictures.
    QVERIFY(QDir::setCurrent(QStringLiteral(TAVROLO_SAMPLES_DIR)));
    Form1 form(Form1Setup {QStringLiteral(TAVROLO_PICTURE_HELPER)});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tavrolo::test::MessageBoxCloser closer(tavrolo::test::MessageBoxCloser::Keep::LastBox);
    // Each tick as the timer gives it, called at once.
    auto *const timer1 = form.findChild<FormTimer *>(QStringLiteral("Timer1"));
    const auto *image = form.findChild<QLabel *>(QStringLiteral("Image1"));
    const auto *bar = form.findChild<QProgressBar *>(QStringLiteral("pb1"));

    // Plays turns until `reveals` more boxes have been closed; each turn must
    // take its 49 ticks (50 for the first) and leave the box empty.
    const auto play = [&](int reveals) {
        const int goal = closer.closed + reveals;
        int ticksThisTurn = 0;
        while (closer.closed < goal) {
            const int before = closer.closed;
            emit timer1->tick();
            ++ticksThisTurn;
            if (closer.closed == before)
                continue;
            QVERIFY2(ticksThisTurn == 49 || (ticksThisTurn == 50 && closer.closed == 1),
                qPrintable(QStringLiteral("a turn of %1 ticks").arg(ticksThisTurn)));
            QVERIFY(image->pixmap().isNull());
            QCOMPARE(bar->value(), 50);
            ticksThisTurn = 0;
        }
    };

    // Caches of the toolkit and the C library settle during the first turns.
    constexpr int warmUpReveals = 500;
    constexpr int measuredReveals = 10'000;
    play(warmUpReveals);
    if (QTest::currentTestFailed())
        return;
    const std::size_t heapAfterWarmUp = heapInUse();

    play(measuredReveals);
    if (QTest::currentTestFailed())
        return;
    const std::size_t heapAtEnd = heapInUse();

    QCOMPARE(closer.closed, warmUpReveals + measuredReveals);
    QVERIFY(QStringList({"Pari", "Hai Perso", "Hai Vinto"}).contains(closer.last.text));

    // Even 8 bytes kept per turn would add up to 80 000 here.
    constexpr std::ptrdiff_t allowedGrowth = std::ptrdiff_t {32} * 1024;
    const auto growth = static_cast<std::ptrdiff_t>(heapAtEnd) - static_cast<std::ptrdiff_t>(heapAfterWarmUp);
    // Printed past Qt's message count, which the offscreen platform's warnings use up.
    std::cout << "heap in use: " << heapAfterWarmUp << " bytes after " << warmUpReveals << " reveals, " << heapAtEnd
              << " after " << measuredReveals << " more\n";
    QVERIFY2(growth <= allowedGrowth, qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(growth)));
}

QTEST_MAIN(TestLongPlay)
#include "tst_longplay.moc"
