#include "form1.h"
#include "formprogressbar.h"
#include "formtimer.h"
#include "messageboxcloser.h"
#include "outcome.h"

#include <QDir>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <iostream>

#include <sstream>
#include <unistd.h>

using namespace tavrolo;
using namespace tavrolo::test;

namespace {

// Sends what the game writes to std::cerr to a string for as long as it lives.
class CapturedErrors {
public:
    CapturedErrors() : m_saved(std::cerr.rdbuf(m_text.rdbuf())) { }
    ~CapturedErrors() { std::cerr.rdbuf(m_saved); }
    CapturedErrors(const CapturedErrors &) = delete;
    CapturedErrors &operator=(const CapturedErrors &) = delete;
    [[nodiscard]] QString text() const { return QString::fromStdString(m_text.str()); }

private:
    std::ostringstream m_text;
    std::streambuf *m_saved;
};

// The names of the computer's three reveal pictures.
QStringList revealFiles()
{
    QStringList files;
    for (const Hand hand : allHands)
        files << QString::fromUtf8(revealFileName(hand).data(), qsizetype(revealFileName(hand).size()));
    return files;
}

// The message the pressed fist gets against the pick in Label1.
QString messageForFistAgainst(const QString &caption)
{
    for (const OutcomeTest &test : outcomeTests) {
        if (test.player == Hand::Fist && QString::number(handNumber(test.pick)) == caption)
            return QString::fromUtf8(messageText(test.outcome));
    }
    return {};
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSettings();
    void controlsStandWhereTheLayoutPutsThem_data();
    void controlsStandWhereTheLayoutPutsThem();
    void controlsAreCreatedInLayoutOrder();
    void tabOrderRunsThroughTheChoices();
    void choiceButtonsFormOneGroup();
    void arrowKeysMoveTheChoice();
    void hiddenLabelNeverShows();
    void noTickBeforeTheLoad();
    void barKeepsSinglePrecisionValues();
    void wholeTurnsThroughTheWindow();
    void unusableRevealFileShowsTheButtonsPicture_data();
    void unusableRevealFileShowsTheButtonsPicture();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_savedFolder;
};

// Each test plays in a folder of its own holding the sample reveal pictures.
void TestForm1::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    for (const QString &name : revealFiles()) {
        const QString target = m_folder->filePath(name);
        QVERIFY(QFile::copy(QStringLiteral(TAVROLO_SAMPLES_DIR "/") + name, target));
    }
    m_savedFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder->path()));
}

void TestForm1::cleanup()
{
    QDir::setCurrent(m_savedFolder);
    m_folder.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName() + " was left open"));
}

void TestForm1::windowSettings()
{
    Form1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form.size(), QSize(413, 330));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(form.findChild<QMenuBar *>() == nullptr);
    QVERIFY(!form.windowIcon().isNull());
}

void TestForm1::controlsStandWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");

    // clang-format off
    QTest::newRow("bar")          << "pb1"     << QRect( 24, 176, 361,   9) << true  << true;
    QTest::newRow("paper")        << "Option3" << QRect(264, 200, 105,  97) << true  << true;
    QTest::newRow("scissors")     << "Option2" << QRect(152, 200, 105,  97) << true  << true;
    QTest::newRow("fist")         << "Option1" << QRect( 40, 200, 105,  97) << true  << true;
    QTest::newRow("image box")    << "Image1"  << QRect(136,  32, 133, 119) << true  << true;
    QTest::newRow("hidden label") << "Label1"  << QRect( 32,  32,  41,  49) << false << false;
    // clang-format on
}

void TestForm1::controlsStandWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisible(), shown);
    QCOMPARE(control->isEnabled(), enabled);
    form.close();
}

void TestForm1::controlsAreCreatedInLayoutOrder()
{
    Form1 form;
    QStringList names;
    for (const QObject *child : form.children()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            names << child->objectName();
    }
    QCOMPARE(names, QStringList({"Timer1", "pb1", "Option3", "Option2", "Option1", "Image1", "Label1"}));
}

void TestForm1::tabOrderRunsThroughTheChoices()
{
    Form1 form;
    // The chain is a ring; the bar and the hidden label never take the focus.
    QStringList tabbed;
    const QWidget *option1 = form.findChild<QWidget *>(QStringLiteral("Option1"));
    const QWidget *widget = option1;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            tabbed << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != option1);
    QCOMPARE(tabbed, QStringList({"Option1", "Option2", "Option3"}));

    // As in any group of choices, Tab enters the group at the pressed button.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option1"));
    form.close();
}

void TestForm1::choiceButtonsFormOneGroup()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *fist = form.findChild<QPushButton *>(QStringLiteral("Option1"));
    auto *scissors = form.findChild<QPushButton *>(QStringLiteral("Option2"));
    QVERIFY(form.optionValue(ChoiceButton::Option1)); // pressed from the start

    QTest::mouseClick(scissors, Qt::LeftButton);
    QVERIFY(form.optionValue(ChoiceButton::Option2));
    QVERIFY(!fist->isChecked());
    QTest::mouseClick(scissors, Qt::LeftButton); // pressing it again leaves it down
    QVERIFY(form.optionValue(ChoiceButton::Option2));
    QVERIFY(!form.optionValue(ChoiceButton::Option1) && !form.optionValue(ChoiceButton::Option3));

    // A click on the image box or the bar changes nothing.
    QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("Image1")), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("pb1")), Qt::LeftButton);
    QVERIFY(form.optionValue(ChoiceButton::Option2));
    form.close();
}

void TestForm1::arrowKeysMoveTheChoice()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(form.optionValue(ChoiceButton::Option2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option1"));
    form.close();
}

void TestForm1::hiddenLabelNeverShows()
{
    Form1 form;
    form.setLabelCaption("2");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto *label = form.findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(!label->isVisible());
    QCOMPARE(form.labelCaption(), std::string("2"));
    form.close();
}

void TestForm1::noTickBeforeTheLoad()
{
    FormTimer timer;
    QSignalSpy ticks(&timer, &FormTimer::tick);
    QVERIFY(timer.isEnabled());
    QVERIFY(!timer.isTicking()); // interval 0: enabled, yet silent
    QTest::qWait(30);
    QCOMPARE(ticks.count(), 0);

    timer.setInterval(1);
    QTRY_VERIFY(ticks.count() >= 2);
    timer.setEnabled(false);
    QVERIFY(!timer.isTicking());
    timer.setEnabled(true);
    QVERIFY(timer.isTicking());
}

void TestForm1::barKeepsSinglePrecisionValues()
{
    FormProgressBar bar;
    QCOMPARE(bar.minimumF(), 0.0F);
    QCOMPARE(bar.maximumF(), 100.0F); // until the load sets the game's scale
    bar.setMaximumF(50);
    bar.setValueF(12.5F);
    QCOMPARE(bar.valueF(), 12.5F);
    bar.setValueF(51);
    QCOMPARE(bar.valueF(), 51.0F);
    QCOMPARE(bar.value(), 50); // drawn within the range
}

// Three turns on the real window, its real timer and real message boxes.
void TestForm1::wholeTurnsThroughTheWindow()
{
    Form1 form;
    auto *timer = form.findChild<FormTimer *>(QStringLiteral("Timer1"));
    QSignalSpy ticks(timer, &FormTimer::tick);
    MessageBoxCloser closer(&form);
    std::vector<int> ticksAtBox;
    std::vector<QString> expected;
    closer.whileOpen = [&] {
        QVERIFY(!timer->isEnabled());
        ticksAtBox.push_back(static_cast<int>(ticks.count()) + 1); // the spy hears this tick after the game
        expected.push_back(messageForFistAgainst(QString::fromStdString(form.labelCaption())));
    };
    form.show();

    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), 3U, 10000);
    for (std::size_t turn = 0; turn < 3; ++turn) {
        const SeenBox &box = closer.seen.at(turn);
        QCOMPARE(box.text, expected.at(turn));
        QCOMPARE(box.title, QStringLiteral("Tavrolo"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.buttonCount, 1);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QCOMPARE(box.imageSize, QSize(131, 117)); // the sample reveal picture
    }
    QCOMPARE(ticksAtBox, (std::vector<int> {50, 99, 148}));

    QVERIFY(form.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(timer->isTicking());
    form.close();
}

void TestForm1::unusableRevealFileShowsTheButtonsPicture_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"missing", "zero bytes", "random bytes", "bitmap cut after its header",
             "bitmap claiming 60000 x 60000", "a folder", "unreadable", "dangling link"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

namespace {

// A bitmap header (file and info) for width x height at 24 bits, with no pixels after it.
QByteArray bitmapHeader(qint32 width, qint32 height)
{
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(54 + 3U * width * height, header.data() + 2);
    qToLittleEndian<quint32>(54, header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(width, header.data() + 18);
    qToLittleEndian<qint32>(height, header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(24, header.data() + 28);
    return header;
}

// Puts a reveal file of the given kind in place of `name` in the current folder.
bool makeBadRevealFile(const QString &kind, const QString &name)
{
    QFile::remove(name);
    if (kind == QLatin1String("missing"))
        return true;
    if (kind == QLatin1String("a folder"))
        return QDir().mkdir(name);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(QStringLiteral("nowhere.bmp"), name);
    QByteArray contents;
    if (kind == QLatin1String("random bytes")) {
        for (int i = 0; i < 4096; ++i)
            contents.append(char(QRandomGenerator::global()->bounded(256)));
    } else if (kind == QLatin1String("bitmap cut after its header")) {
        contents = bitmapHeader(101, 95);
    } else if (kind == QLatin1String("bitmap claiming 60000 x 60000")) {
        contents = bitmapHeader(60000, 60000) + QByteArray(1024, '\x7f');
    }
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    if (kind == QLatin1String("unreadable"))
        return file.setPermissions(QFileDevice::WriteOwner);
    return true;
}

} // namespace

// Whatever stands in the reveal file's place, the game shows its own picture
// of the hand, says so once, and goes on to the next turn.
void TestForm1::unusableRevealFileShowsTheButtonsPicture()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("run as root, where no permission denies a read");

    for (const QString &name : revealFiles())
        QVERIFY(makeBadRevealFile(kind, name));
    CapturedErrors errors;
    Form1 form;
    MessageBoxCloser closer(&form);
    form.show();

    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), 2U, 5000);
    QCOMPARE(closer.seen.at(0).imageSize, QSize(101, 95)); // the button's own picture
    QCOMPARE(closer.seen.at(1).imageSize, QSize(101, 95));
    const QString warnings = errors.text();
    const QString pickedFile = warnings.section(QLatin1Char('"'), 1, 1);
    QVERIFY2(revealFiles().contains(pickedFile), qPrintable(warnings));
    QVERIFY2(warnings.contains(QDir::currentPath()), qPrintable(warnings));
    form.close();
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
