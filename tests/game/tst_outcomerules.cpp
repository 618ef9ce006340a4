#include "outcome.h"

#include <QTest>

#include <algorithm>

using namespace tavrolo;

Q_DECLARE_METATYPE(tavrolo::Hand)

namespace {

// The game's rules as a player knows them: the fist blunts the scissors, the
// scissors cut the paper, the paper wraps the fist.
bool beats(Hand a, Hand b)
{
    return (a == Hand::Fist && b == Hand::Scissors) || (a == Hand::Scissors && b == Hand::Paper)
        || (a == Hand::Paper && b == Hand::Fist);
}

const char *handName(Hand hand)
{
    switch (hand) {
    case Hand::Fist: return "fist";
    case Hand::Scissors: return "scissors";
    case Hand::Paper: return "paper";
    }
    return "";
}

} // namespace

class TestOutcomeRules : public QObject {
    Q_OBJECT

private slots:
    void everyPairingHasTheRulesOutcome_data();
    void everyPairingHasTheRulesOutcome();
};

void TestOutcomeRules::everyPairingHasTheRulesOutcome_data()
{
    QTest::addColumn<Hand>("computer");
    QTest::addColumn<Hand>("player");
    QTest::addColumn<QString>("message");

    for (const Hand computer : {Hand::Fist, Hand::Scissors, Hand::Paper}) {
        for (const Hand player : {Hand::Fist, Hand::Scissors, Hand::Paper}) {
            const char *message = beats(player, computer) ? "Hai Vinto"
                : beats(computer, player)                 ? "Hai Perso"
                                                          : "Pari";
            QTest::addRow("computer %s, player %s", handName(computer), handName(player))
                << computer << player << QString::fromLatin1(message);
        }
    }
}

// A reveal applies every row that matches the turn; each pairing has exactly
// one, so exactly one message is shown, and it is the one the rules give.
void TestOutcomeRules::everyPairingHasTheRulesOutcome()
{
    QFETCH(Hand, computer);
    QFETCH(Hand, player);
    QFETCH(QString, message);

    std::vector<OutcomeTest> matching;
    std::copy_if(outcomeTests.begin(), outcomeTests.end(), std::back_inserter(matching),
        [&](const OutcomeTest &test) { return test.pick == computer && test.player == player; });
    QCOMPARE(matching.size(), 1U);
    QCOMPARE(QString::fromUtf8(messageText(matching.front().outcome)), message);
}

QTEST_APPLESS_MAIN(TestOutcomeRules)
#include "tst_outcomerules.moc"
