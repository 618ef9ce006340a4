#include "outcome.h"

#include <QTest>

using namespace tavrolo;

Q_DECLARE_METATYPE(tavrolo::Hand)
Q_DECLARE_METATYPE(tavrolo::Outcome)

class TestOutcomeRules : public QObject {
    Q_OBJECT

private slots:
    void tableRow_data();
    void tableRow();
    void everyPairingHasExactlyOneRow();
    void handsKeepTheirFilesAndButtons_data();
    void handsKeepTheirFilesAndButtons();
};

void TestOutcomeRules::tableRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Hand>("pick");
    QTest::addColumn<Hand>("player");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");

    QTest::newRow("fist against fist") << 0 << Hand::Fist << Hand::Fist << Outcome::Draw << "Pari";
    QTest::newRow("fist against scissors") << 1 << Hand::Fist << Hand::Scissors << Outcome::Lost << "Hai Perso";
    QTest::newRow("fist against paper") << 2 << Hand::Fist << Hand::Paper << Outcome::Won << "Hai Vinto";
    QTest::newRow("scissors against fist") << 3 << Hand::Scissors << Hand::Fist << Outcome::Won << "Hai Vinto";
    QTest::newRow("scissors against scissors") << 4 << Hand::Scissors << Hand::Scissors << Outcome::Draw << "Pari";
    QTest::newRow("scissors against paper") << 5 << Hand::Scissors << Hand::Paper << Outcome::Lost << "Hai Perso";
    QTest::newRow("paper against fist") << 6 << Hand::Paper << Hand::Fist << Outcome::Lost << "Hai Perso";
    QTest::newRow("paper against scissors") << 7 << Hand::Paper << Hand::Scissors << Outcome::Won << "Hai Vinto";
    QTest::newRow("paper against paper") << 8 << Hand::Paper << Hand::Paper << Outcome::Draw << "Pari";
}

// The table is applied in order, so each row must stand at its place.
void TestOutcomeRules::tableRow()
{
    QFETCH(int, row);
    QFETCH(Hand, pick);
    QFETCH(Hand, player);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);

    const OutcomeTest &test = outcomeTests.at(static_cast<std::size_t>(row));
    QCOMPARE(test.pick, pick);
    QCOMPARE(test.player, player);
    QCOMPARE(test.outcome, outcome);
    QCOMPARE(QString::fromUtf8(messageText(test.outcome)), message);
}

// One row per pairing means at most one row can match a turn.
void TestOutcomeRules::everyPairingHasExactlyOneRow()
{
    for (const Hand pick : allHands) {
        for (const Hand player : allHands) {
            const auto rows = std::count_if(outcomeTests.begin(), outcomeTests.end(),
                [&](const OutcomeTest &test) { return test.pick == pick && test.player == player; });
            QCOMPARE(rows, 1);
        }
    }
}

void TestOutcomeRules::handsKeepTheirFilesAndButtons_data()
{
    QTest::addColumn<Hand>("hand");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("button");

    QTest::newRow("fist") << Hand::Fist << 0 << "pugno.bmp" << static_cast<int>(ChoiceButton::Option1);
    QTest::newRow("scissors") << Hand::Scissors << 1 << "forbici.bmp" << static_cast<int>(ChoiceButton::Option2);
    QTest::newRow("paper") << Hand::Paper << 2 << "carta.bmp" << static_cast<int>(ChoiceButton::Option3);
}

void TestOutcomeRules::handsKeepTheirFilesAndButtons()
{
    QFETCH(Hand, hand);
    QFETCH(int, number);
    QFETCH(QString, file);
    QFETCH(int, button);

    QCOMPARE(handNumber(hand), number);
    QCOMPARE(QString::fromUtf8(revealFileName(hand)), file);
    QCOMPARE(static_cast<int>(choiceButton(hand)), button);
}

QTEST_APPLESS_MAIN(TestOutcomeRules)
#include "tst_outcomerules.moc"
