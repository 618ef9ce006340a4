#include "fakeform.h"
#include "productname.h"
#include "rulesofthegame.h"
#include "streamwarnings.h"

#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>

using namespace tavrolo;
using namespace tavrolo::test;

Q_DECLARE_METATYPE(tavrolo::ChoiceButton)

namespace {

// A game as the window starts it: controls, a draw list and the cycle, loaded.
struct Game {
    explicit Game(std::vector<double> draws, std::optional<ChoiceButton> pressed = ChoiceButton::Option1)
        : random(std::move(draws)), cycle(form, random, warningLines)
    {
        form.pressed = pressed;
        cycle.Form_Load();
    }
    FakeForm form;
    ListRandom random;
    std::ostringstream warnings;
    StreamWarnings warningLines {warnings};
    TurnCycle cycle;
};

// Draws that give each hand: floor(3r) is 0, 1 and 2.
constexpr double drawsFist = 0.1;
constexpr double drawsScissors = 0.5;
constexpr double drawsPaper = 0.9;

} // namespace

class TestTurnCycle : public QObject {
    Q_OBJECT

private slots:
    void loadMakesTheStartUpSettings();
    void revealsOnTheFiftiethTickThenEveryFortyNinth();
    void revealAnnouncesTheOutcome_data();
    void revealAnnouncesTheOutcome();
    void revealWithNoButtonPressedStopsTheGame();
    void buttonPressedAtTheRevealDecides();
    void theReaderIsReadiedAheadOfEachReveal();
    void drawMapsToAHand_data();
    void drawMapsToAHand();
    void defaultSourceDrawsEveryHand_data();
    void defaultSourceDrawsEveryHand();
    void unusableRevealFileFallsBackToTheGamesPicture();
    void faultEndsTheTickAsAnError_data();
    void faultEndsTheTickAsAnError();
    void barStepOverflowIsAnError();
    void aLabelThatHoldsNoNumberIsAnError_data();
    void aLabelThatHoldsNoNumberIsAnError();
};

void TestTurnCycle::loadMakesTheStartUpSettings()
{
    FakeForm form;
    ListRandom random({0.0});
    std::ostringstream warnings;
    StreamWarnings warningLines(warnings);
    TurnCycle cycle(form, random, warningLines);
    QVERIFY2(!form.ticking(), "no tick may come before the load event");

    cycle.Form_Load();
    QCOMPARE(random.seeds, 1);
    QCOMPARE(form.barMax, 50.0F);
    QCOMPARE(form.interval, 20);
    QVERIFY(form.ticking());
    QCOMPARE(cycle.barStep(), 0);
}

void TestTurnCycle::revealsOnTheFiftiethTickThenEveryFortyNinth()
{
    Game game({drawsFist});
    QCOMPARE(ticksToNextMessage(game.cycle, game.form), 50);
    for (int turn = 0; turn < 3; ++turn) {
        QCOMPARE(game.form.bar, 50.0F); // full until the next turn's first tick
        QCOMPARE(ticksToNextMessage(game.cycle, game.form), 49);
    }
    QCOMPARE(game.form.messages.size(), 4U);
}

void TestTurnCycle::revealAnnouncesTheOutcome_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<ChoiceButton>("pressed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("message");

    // Each of the nine pairings, its message from the rules of the game.
    const std::array computersDraws {
        std::pair(Hand::Fist, drawsFist), std::pair(Hand::Scissors, drawsScissors), std::pair(Hand::Paper, drawsPaper)};
    const std::array pictures {"pugno.bmp", "forbici.bmp", "carta.bmp"};
    const std::array buttons {std::pair(Hand::Fist, ChoiceButton::Option1),
        std::pair(Hand::Scissors, ChoiceButton::Option2), std::pair(Hand::Paper, ChoiceButton::Option3)};
    for (const auto &[computer, draw] : computersDraws) {
        const auto index = static_cast<std::size_t>(handNumber(computer));
        for (const auto &[player, button] : buttons) {
            QTest::addRow("computer %s, player %s", rowLabel(computer), rowLabel(player))
                << draw << button << QString::number(handNumber(computer)) << QString::fromLatin1(pictures.at(index))
                << QString::fromStdString(outcomeMessage(computer, player));
        }
    }
}

// The whole reveal: the pick in the label, the hand's picture while the box
// is open, the message, and a game that goes on once the box is closed.
void TestTurnCycle::revealAnnouncesTheOutcome()
{
    QFETCH(double, draw);
    QFETCH(ChoiceButton, pressed);
    QFETCH(QString, caption);
    QFETCH(QString, picture);
    QFETCH(QString, message);

    Game game({draw}, pressed);
    bool timerOffWhileOpen = false;
    game.form.onMessage = [&] { timerOffWhileOpen = !game.form.timerEnabled; };

    QCOMPARE(ticksToNextMessage(game.cycle, game.form), 50);
    QCOMPARE(game.form.messages, std::vector<std::string> {message.toStdString()});
    QCOMPARE(QString::fromStdString(game.form.caption), caption);
    QCOMPARE(QString::fromStdString(game.form.imageWhileMessageOpen.at(0)), picture);
    // The file is read as the picture of the hand drawn, at the box's size.
    QCOMPARE(game.form.reads.size(), 1U);
    QCOMPARE(QString::fromStdString(game.form.reads.at(0).fileName), picture);
    QCOMPARE(QString::number(handNumber(game.form.reads.at(0).hand)), caption);
    QVERIFY(game.form.reads.at(0).size == game.form.imageSize);
    QVERIFY(timerOffWhileOpen);

    QCOMPARE(game.form.image, std::string());
    QVERIFY(game.form.ticking());
    QCOMPARE(game.cycle.barStep(), 1);
    QCOMPARE(ticksToNextMessage(game.cycle, game.form), 49);
    QCOMPARE(game.warnings.str(), std::string());
}

void TestTurnCycle::revealWithNoButtonPressedStopsTheGame()
{
    Game game({drawsPaper}, std::nullopt);
    QCOMPARE(tickWhile(game.cycle, game.form, [] { return true; }), 50);

    QVERIFY(game.form.messages.empty());
    // Off for good: only a tick could turn it on again, and none comes now.
    QVERIFY(!game.form.timerEnabled);
    QCOMPARE(game.form.bar, 50.0F);
    QCOMPARE(game.form.image, std::string());
    QCOMPARE(game.form.caption, std::string("2"));
    QCOMPARE(game.cycle.barStep(), 1);
}

void TestTurnCycle::buttonPressedAtTheRevealDecides()
{
    Game game({drawsScissors}, ChoiceButton::Option3);
    tickWhile(game.cycle, game.form, [&] { return game.cycle.barStep() < 20; });
    game.form.pressed = ChoiceButton::Option2;
    tickWhile(game.cycle, game.form, [&] { return game.cycle.barStep() < 49; });
    QVERIFY(game.form.messages.empty());
    game.form.pressed = ChoiceButton::Option1;

    QCOMPARE(ticksToNextMessage(game.cycle, game.form), 1);
    QCOMPARE(game.form.messages, std::vector<std::string> {outcomeMessage(Hand::Scissors, Hand::Fist)});
}

// At the game's first tick, then ten ticks before each reveal, for the three
// reveal files at the size the box has then; each reveal reads at the box's
// size of its own moment.
void TestTurnCycle::theReaderIsReadiedAheadOfEachReveal()
{
    Game game({drawsFist});
    const PixelSize small {133, 119};
    const PixelSize large {266, 238}; // the window moved to a screen at twice the scale
    for (int turn = 0; turn < 3; ++turn) {
        game.form.imageSize = turn < 2 ? small : large;
        QVERIFY(ticksToNextMessage(game.cycle, game.form) > 0);
    }

    const std::vector<std::string> files {"pugno.bmp", "forbici.bmp", "carta.bmp"};
    const std::vector<float> readiedAt {1, 40, 40, 40};
    const std::vector<PixelSize> readiedFor {small, small, small, large};
    QCOMPARE(game.form.readyings.size(), readiedAt.size());
    for (std::size_t readying = 0; readying < readiedAt.size(); ++readying) {
        QCOMPARE(game.form.readyings.at(readying).bar, readiedAt.at(readying));
        QCOMPARE(game.form.readyings.at(readying).fileNames, files);
        QVERIFY(game.form.readyings.at(readying).size == readiedFor.at(readying));
    }
    QCOMPARE(game.form.reads.size(), 3U);
    QVERIFY(game.form.reads.at(2).size == large);
}

void TestTurnCycle::drawMapsToAHand_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<QString>("caption");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("just under a third") << std::nextafter(1.0 / 3, 0.0) << "0";
    QTest::newRow("a third") << 1.0 / 3 << "1";
    QTest::newRow("just under two thirds") << std::nextafter(2.0 / 3, 0.0) << "1";
    QTest::newRow("two thirds") << 2.0 / 3 << "2";
    QTest::newRow("just under one") << std::nextafter(1.0, 0.0) << "2";
}

void TestTurnCycle::drawMapsToAHand()
{
    QFETCH(double, draw);
    QFETCH(QString, caption);

    Game game({draw});
    ticksToNextMessage(game.cycle, game.form);
    QCOMPARE(QString::fromStdString(game.form.caption), caption);
}

void TestTurnCycle::defaultSourceDrawsEveryHand_data()
{
    QTest::addColumn<quint64>("seed");

    // Fixed seeds, so that a failure comes back at every run: the game's own
    // seed is the clock's, which no run sees twice.
    QTest::newRow("seed 0") << quint64 {0};
    QTest::newRow("seed 1") << quint64 {1};
    QTest::newRow("a clock's nanoseconds") << quint64 {1'797'292'800'000'000'000};
    QTest::newRow("every bit set") << ~quint64 {0};
}

void TestTurnCycle::defaultSourceDrawsEveryHand()
{
    QFETCH(quint64, seed);
    ClockSeededRandom random;
    random.seed(seed);
    std::array<int, 3> drawn {};
    for (int i = 0; i < 3000; ++i) {
        const double r = random.next();
        QVERIFY2(r >= 0 && r < 1, qPrintable(QString::number(r)));
        ++drawn.at(static_cast<std::size_t>(std::floor(r * 3)));
    }
    for (const int count : drawn)
        QVERIFY2(count > 800, "a hand is drawn far less often than a third of the time");
}

// Why a file cannot be used is the window's to find out (its table of bad
// files); here any reason will do.
void TestTurnCycle::unusableRevealFileFallsBackToTheGamesPicture()
{
    const QString reason = QStringLiteral("there is no such file");
    Game game({drawsFist});
    game.form.failingFiles["pugno.bmp"] = reason.toStdString();

    for (int turn = 0; turn < 3; ++turn)
        QVERIFY(ticksToNextMessage(game.cycle, game.form) > 0);

    QCOMPARE(game.form.messages.size(), 3U);
    QCOMPARE(game.form.imageWhileMessageOpen.at(2), std::string("built-in 0"));
    QCOMPARE(game.form.image, std::string());
    QVERIFY(game.form.ticking());

    const QString warnings = QString::fromStdString(game.warnings.str());
    QCOMPARE(warnings.count('\n'), 1); // once per file and reason
    QVERIFY2(warnings.contains("\"pugno.bmp\""), qPrintable(warnings));
    QVERIFY2(warnings.contains(reason), qPrintable(warnings));
    QVERIFY2(warnings.contains(QStringLiteral("from the folder \"/home/ada/partite\"")), qPrintable(warnings));

    // The same file failing anew, for a new reason, is said again, once; its first reason is not.
    const QString newReason = QStringLiteral("it is not a picture the game can read");
    game.form.failingFiles["pugno.bmp"] = newReason.toStdString();
    for (int turn = 0; turn < 2; ++turn)
        QVERIFY(ticksToNextMessage(game.cycle, game.form) > 0);
    game.form.failingFiles["pugno.bmp"] = reason.toStdString();
    QVERIFY(ticksToNextMessage(game.cycle, game.form) > 0);
    const QStringList lines = QString::fromStdString(game.warnings.str()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).contains(newReason), qPrintable(lines.at(1)));
}

void TestTurnCycle::faultEndsTheTickAsAnError_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<QString>("fault");

    QTest::newRow("overflow") << std::numeric_limits<double>::max() << "floating-point fault";
    QTest::newRow("invalid operation") << std::numeric_limits<double>::signaling_NaN() << "floating-point fault";
    QTest::newRow("one, outside the range") << 1.0 << "not in [0, 1)";
    QTest::newRow("negative") << -0.5 << "not in [0, 1)";
}

// A broken random source must not reach the label, the picture or the box.
void TestTurnCycle::faultEndsTheTickAsAnError()
{
    QFETCH(double, draw);
    QFETCH(QString, fault);

    Game game({draw});
    tickWhile(game.cycle, game.form, [&] { return game.cycle.barStep() < 49; });
    try {
        game.cycle.Timer1_Timer();
        QFAIL("the tick went on past a bad draw");
    } catch (const TurnCycleError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(fault), error.what());
    }
    QCOMPARE(game.form.caption, std::string());
    QVERIFY(game.form.messages.empty());
    QCOMPARE(game.form.bar, 50.0F); // the steps before the fault stay done

    // The tick the front ends call tells the player, in one line.
    Game told({draw});
    tickWhile(told.cycle, told.form, [&] { return told.cycle.barStep() < 49; });
    told.cycle.tick();
    const QString warnings = QString::fromStdString(told.warnings.str());
    QCOMPARE(warnings.count('\n'), 1);
    QVERIFY2(warnings.startsWith(QString::fromUtf8(productName.data(), static_cast<qsizetype>(productName.size()))
                 + QStringLiteral(": the turn stopped: "))
            && warnings.contains(fault),
        qPrintable(warnings));
    QVERIFY(told.form.messages.empty());
}

void TestTurnCycle::barStepOverflowIsAnError()
{
    Game game({drawsFist});
    game.form.barReadsBack = false; // the bar never reads full, so the step only climbs
    QCOMPARE(tickWhile(
                 game.cycle, game.form, [] { return true; }, 32767),
        32767);
    QVERIFY_THROWS_EXCEPTION(TurnCycleError, game.cycle.Timer1_Timer());
    QCOMPARE(game.cycle.barStep(), std::numeric_limits<std::int16_t>::max());
}

void TestTurnCycle::aLabelThatHoldsNoNumberIsAnError_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("a number, then more") << "0x";
    QTest::newRow("nothing") << "";
    QTest::newRow("a space, then a number") << " 0";
    QTest::newRow("a word") << "zero";
}

// The label is read back and converted at each of the outcome's tests: what
// it gives back that is not a whole number is an error, and no box opens.
void TestTurnCycle::aLabelThatHoldsNoNumberIsAnError()
{
    QFETCH(QString, caption);
    Game game({drawsFist});
    game.form.captionReadsAs = caption.toStdString();
    tickWhile(game.cycle, game.form, [&] { return game.cycle.barStep() < 49; });
    try {
        game.cycle.Timer1_Timer();
        QFAIL("the turn went on past a label that holds no number");
    } catch (const TurnCycleError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("which is not a number")), error.what());
    }
    QVERIFY(game.form.messages.empty());
}

QTEST_APPLESS_MAIN(TestTurnCycle)
#include "tst_turncycle.moc"
