#include "outcome.h"

#include <QTest>

#include <algorithm>

using namespace tavrolo;

Q_DECLARE_METATYPE(tavrolo::Hand)

class TestOutcomeRules : public QObject {
    Q_OBJECT

private slots:
    void everyPairingHasOneRow_data();
    void everyPairingHasOneRow();
    void theBoxSaysTheOutcomeInTheGamesWords();
};

void TestOutcomeRules::everyPairingHasOneRow_data()
{
    QTest::addColumn<Hand>("computer");
    QTest::addColumn<Hand>("player");

    for (const Hand computer : allHands) {
        for (const Hand player : allHands)
            QTest::addRow("computer %d, player %d", handNumber(computer), handNumber(player)) << computer << player;
    }
}

// A reveal applies every row that matches the turn; each pairing has exactly
// one, so exactly one message is shown. Which message it is, the reveal's own
// test checks against the rules of the game.
void TestOutcomeRules::everyPairingHasOneRow()
{
    QFETCH(Hand, computer);
    QFETCH(Hand, player);
    QCOMPARE(std::count_if(outcomeTests.begin(), outcomeTests.end(),
                 [&](const OutcomeTest &test) { return test.pick == computer && test.player == player; }),
        1);
}

// The words themselves, checked here alone: every other test takes them from the game.
void TestOutcomeRules::theBoxSaysTheOutcomeInTheGamesWords()
{
    QCOMPARE(messageText(Outcome::Draw), "Pari");
    QCOMPARE(messageText(Outcome::Lost), "Hai Perso");
    QCOMPARE(messageText(Outcome::Won), "Hai Vinto");
}

QTEST_APPLESS_MAIN(TestOutcomeRules)
#include "tst_outcomerules.moc"
