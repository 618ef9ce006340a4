#include "badrevealfiles.h"
#include "busymachine.h"
#include "form1.h"
#include "formlayout.h"
#include "formprogressbar.h"
#include "formtimer.h"
#include "keptpictures.h"
#include "listrandom.h"
#include "messageboxcloser.h"
#include "peakmemory.h"
#include "recordedwarnings.h"
#include "rulesofthegame.h"
#include "threadwakeups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <unistd.h>

using namespace tavrolo;
using namespace tavrolo::test;

Q_DECLARE_METATYPE(tavrolo::test::BadFile)

namespace {

// Image1's inside in pixels on the tests' screen, at one pixel to a layout pixel.
QSize boxInside()
{
    const PixelSize inside = formlayout::image1Pixels(1.0);
    return {static_cast<int>(inside.width), static_cast<int>(inside.height)};
}

// The picture helper as this build made it (or a copy, when a row runs as another user).
QString builtPictureHelper()
{
    return qEnvironmentVariable("TAVROLO_TEST_HELPER", QStringLiteral(TAVROLO_PICTURE_HELPER));
}

// The folder of the sample pictures (or a copy, when a row runs as another user).
QString samplesFolder()
{
    return qEnvironmentVariable("TAVROLO_TEST_SAMPLES", QStringLiteral(TAVROLO_SAMPLES_DIR));
}

// The names of the computer's three reveal pictures.
QStringList revealFiles()
{
    return {"pugno.bmp", "forbici.bmp", "carta.bmp"};
}

// Ticks every millisecond: what is counted here does not depend on the clock.
void playQuickly(Form1 &form)
{
    form.findChild<FormTimer *>(QStringLiteral("Timer1"))->setInterval(1);
}

// Runs the event loop until `boxes` boxes have been closed, or 20 s have passed.
// QTRY's polling sleeps between passes, and would hold each tick back.
bool playUntilClosed(const MessageBoxCloser &closer, std::size_t boxes)
{
    const QDeadlineTimer deadline(20000);
    while (closer.seen.size() < boxes && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return closer.seen.size() == boxes;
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
    void tabOrderRunsThroughTheChoices();
    void choiceButtonsFormOneGroup();
    void arrowKeysMoveTheChoice();
    void noTickBeforeTheLoad();
    void barKeepsSinglePrecisionValues();
    void barLooksAsQtDrawsIt();
    void barRepaintsWakeNoOtherThread();
    void wholeTurnsThroughTheWindow();
    void aPictureFillsTheBoxWhateverItsSize_data();
    void aPictureFillsTheBoxWhateverItsSize();
    void revealFilesCannotFreezeOrSwellTheGame_data();
    void revealFilesCannotFreezeOrSwellTheGame();
    void filesKnownByTheirLookNeedNoHelper_data();
    void filesKnownByTheirLookNeedNoHelper();
    void eachFileIsDecodedOnce_data();
    void eachFileIsDecodedOnce();
    void keptPicturesFollowTheirFiles_data();
    void keptPicturesFollowTheirFiles();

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
        QVERIFY(QFile::copy(samplesFolder() + QLatin1Char('/') + name, target));
    }
    m_savedFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder->path()));
}

void TestForm1::cleanup()
{
    QDir::setCurrent(m_savedFolder);
    m_folder.reset();
    QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty(), "a window or a box was left behind");
}

void TestForm1::windowSettings()
{
    Form1 form(Form1Setup {builtPictureHelper()});
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form.size(), QSize(413, 330));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowIcon().isNull());
}

void TestForm1::controlsStandWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");

    const auto at
        = [](const formlayout::Place &place) { return QRect(place.left, place.top, place.width, place.height); };
    // clang-format off
    QTest::newRow("bar")          << "pb1"     << at(formlayout::pb1)                          << true  << true;
    QTest::newRow("paper")        << "Option3" << at(formlayout::option(ChoiceButton::Option3)) << true  << true;
    QTest::newRow("scissors")     << "Option2" << at(formlayout::option(ChoiceButton::Option2)) << true  << true;
    QTest::newRow("fist")         << "Option1" << at(formlayout::option(ChoiceButton::Option1)) << true  << true;
    QTest::newRow("image box")    << "Image1"  << at(formlayout::image1)                       << true  << true;
    QTest::newRow("hidden label") << "Label1"  << at(formlayout::label1)                       << false << false;
    // clang-format on
}

void TestForm1::controlsStandWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);

    Form1 form(Form1Setup {builtPictureHelper()});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(QRect(control->mapTo(&form, QPoint(0, 0)), control->size()), geometry); // on the window
    QCOMPARE(control->isVisible(), shown);
    QCOMPARE(control->isEnabled(), enabled);
    form.close();
}

// The window opens with the focus on the pressed fist. The three choices are
// one stop for Tab, as any group of choices, and nothing else in the window
// takes the focus (not the bar, not the hidden label): Tab and Backtab leave
// it where it is. The arrow keys move within the group.
void TestForm1::tabOrderRunsThroughTheChoices()
{
    Form1 form(Form1Setup {builtPictureHelper()});
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto focused
        = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    QCOMPARE(focused(), QStringLiteral("Option1"));

    QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("Option2")), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("Option2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focused(), QStringLiteral("Option2"));
    form.close();
}

void TestForm1::choiceButtonsFormOneGroup()
{
    Form1 form(Form1Setup {builtPictureHelper()});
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
    Form1 form(Form1Setup {builtPictureHelper()});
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

void TestForm1::noTickBeforeTheLoad()
{
    FormTimer timer;
    QSignalSpy ticks(&timer, &FormTimer::tick);
    QVERIFY(timer.isEnabled());
    QVERIFY(!timer.isTicking()); // interval 0: enabled, yet silent
    // A timer of interval 0 would fire on every pass of the event loop.
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::processEvents();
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
    QCOMPARE(FormProgressBar::minimumF(), 0.0F);
    QCOMPARE(bar.maximumF(), 100.0F); // until the load sets the game's scale
    bar.setMaximumF(50);
    bar.setValueF(12.5F);
    QCOMPARE(bar.valueF(), 12.5F);
    bar.setValueF(51);
    QCOMPARE(bar.valueF(), 51.0F);
    QCOMPARE(bar.value(), 50); // drawn within the range
}

// The bar shows each look from its cache: every value must look exactly as
// Qt's own progress bar draws it there, over the window's background.
void TestForm1::barLooksAsQtDrawsIt()
{
    Form1 form(Form1Setup {builtPictureHelper()});
    form.setTimerEnabled(false);
    auto *bar = form.findChild<FormProgressBar *>(QStringLiteral("pb1"));
    QProgressBar plain(&form);
    plain.setGeometry(bar->geometry());
    plain.setTextVisible(false);
    plain.setRange(0, 50);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (int value = 0; value <= 50; ++value) {
        bar->setValueF(static_cast<float>(value));
        plain.setValue(value);
        plain.hide();
        bar->show();
        const QImage ours = form.grab(bar->geometry()).toImage();
        bar->hide();
        plain.show();
        const QImage qts = form.grab(bar->geometry()).toImage();
        QVERIFY2(ours == qts, qPrintable(QStringLiteral("the bar at %1 looks otherwise").arg(value)));
    }
    form.close();
}

namespace {

// How often Qt's pooled threads have been woken so far, all together.
qint64 pooledThreadSwitches()
{
    qint64 switches = 0;
    for (const auto &[thread, wakeups] : threadWakeups()) {
        if (thread.starts_with("Thread (pooled)/"))
            switches += wakeups;
    }
    return switches;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// How often Qt's pooled threads wake while Qt's own progress bar, in the
// bar's place on the window, is repainted through most of a turn's values.
qint64 pooledWakeupsOfQtsOwnBar(Form1 &form)
{
    const auto *bar = form.findChild<FormProgressBar *>(QStringLiteral("pb1"));
    QProgressBar plain(&form);
    plain.setGeometry(bar->geometry());
    plain.setTextVisible(false);
    plain.setRange(0, 50);
    plain.show();
    const qint64 before = pooledThreadSwitches();
    for (int value = 1; value <= 45; ++value) {
        plain.setValue(value);
        plain.repaint();
    }
    return pooledThreadSwitches() - before;
}

} // namespace

// Qt's style hands large fills to its thread pool and waits for them. Once
// two turns have drawn each look of the bar (it looks otherwise while its
// window is active and while it is not, as after the first box here), a
// turn's repaints of the bar must not start work on another thread.
void TestForm1::barRepaintsWakeNoOtherThread()
{
    // Where Qt paints the fills on the main thread itself (one core, another
    // style), or its pooled threads go by another name, nothing could wake
    // them and this test could not fail: it proves first that it can.
    {
        Form1 control(Form1Setup {builtPictureHelper()});
        control.setTimerEnabled(false);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        if (pooledWakeupsOfQtsOwnBar(control) == 0)
            QSKIP("Qt's own bar wakes no pooled thread here (one core, or its fills are not split): nothing to prove");
        control.close();
    }

    Form1 form(Form1Setup {builtPictureHelper()});
    auto *bar = form.findChild<FormProgressBar *>(QStringLiteral("pb1"));
    MessageBoxCloser closer;
    PaintCounter repaints(bar);
    form.show();
    QTRY_COMPARE_WITH_TIMEOUT(closer.closed, 2, 5000);
    // The bar stays full until the next turn's first tick.
    QTRY_VERIFY(bar->value() > 1 && bar->value() < 20);

    const int paintsBefore = repaints.paints;
    const qint64 before = pooledThreadSwitches();
    const int fromValue = bar->value();
    QTRY_VERIFY(bar->value() >= 45);
    QCOMPARE(closer.closed, 2); // no box in between, only the bar
    const qint64 switches = pooledThreadSwitches() - before;
    const int paints = repaints.paints - paintsBefore;
    QVERIFY2(paints >= 10, qPrintable(QStringLiteral("the bar was repainted %1 times").arg(paints)));
    QVERIFY2(switches == 0,
        qPrintable(QStringLiteral("Qt's pooled threads woke %1 times while the bar went from %2 to %3")
                       .arg(switches)
                       .arg(fromValue)
                       .arg(bar->value())));
    form.close();
}

// Three turns on the real window, its real timer and real message boxes: the
// computer shows the fist, the scissors, then the paper against the player's fist.
void TestForm1::wholeTurnsThroughTheWindow()
{
    ListRandom draws({0.1, 0.5, 0.9});
    RecordedWarnings warnings;
    Form1 form(Form1Setup {builtPictureHelper(), &draws, &warnings, patientDeadlineMilliseconds});
    auto *timer = form.findChild<FormTimer *>(QStringLiteral("Timer1"));
    QSignalSpy ticks(timer, &FormTimer::tick);
    MessageBoxCloser closer;
    std::vector<int> ticksAtBox;
    QStringList captions;
    closer.whileOpen = [&] {
        QVERIFY(!timer->isEnabled());
        ticksAtBox.push_back(static_cast<int>(ticks.count()) + 1); // the spy hears this tick after the game
        captions << QString::fromStdString(form.labelCaption());
    };
    // Away from the screen's corner, where a place on the screen and one on the window differ.
    form.move(240, 160);
    form.show();

    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), 3U, 10000);
    const auto *bar = form.findChild<QProgressBar *>(QStringLiteral("pb1"));
    const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const int formCentre = form.mapToGlobal(form.rect().center()).x();
    const auto *option1 = form.findChild<QWidget *>(QStringLiteral("Option1"));
    const int buttonsTop = option1->mapToGlobal(QPoint(0, 0)).y();
    QCOMPARE(captions, QStringList({"0", "1", "2"}));
    // The computer shows the fist, the scissors, the paper; the player keeps the fist.
    const QStringList expected {QString::fromStdString(outcomeMessage(Hand::Fist, Hand::Fist)),
        QString::fromStdString(outcomeMessage(Hand::Scissors, Hand::Fist)),
        QString::fromStdString(outcomeMessage(Hand::Paper, Hand::Fist))};
    for (std::size_t turn = 0; turn < 3; ++turn) {
        const SeenBox &box = closer.seen.at(turn);
        QCOMPARE(box.text, expected.at(qsizetype(turn)));
        QCOMPARE(box.title, QStringLiteral("Tavrolo"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.buttonCount, 1);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QCOMPARE(box.parent, &form); // so window systems keep it over the window
        QVERIFY2(box.width >= box.roomForTitle, "a window manager has no room to show the title");
        QCOMPARE(box.imageSize, QSize(131, 117)); // the sample reveal picture
        // Under the bar, over the row of choice buttons, with the computer's
        // hand in sight above it, and centred on the window.
        QVERIFY2(box.frame.top() > barOnScreen.bottom() && box.frame.top() <= buttonsTop,
            qPrintable(QStringLiteral("the box's top is at %1, the bar's bottom at %2, the buttons' top at %3")
                           .arg(box.frame.top())
                           .arg(barOnScreen.bottom())
                           .arg(buttonsTop)));
        QVERIFY2(std::abs(box.frame.center().x() - formCentre) <= 1,
            qPrintable(QStringLiteral("the box is centred at %1, the window at %2")
                           .arg(box.frame.center().x())
                           .arg(formCentre)));
    }
    QCOMPARE(ticksAtBox, (std::vector<int> {50, 99, 148}));

    QVERIFY(form.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(timer->isTicking());
    QCOMPARE(warnings.str(), std::string());
    form.close();
}

void TestForm1::aPictureFillsTheBoxWhateverItsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller than the box") << QSize(4, 3);
    QTest::newRow("the box's own size") << boxInside();
    QTest::newRow("larger, and of another shape") << QSize(400, 100);
}

// The reveal's picture is stretched to the inside of the box's border, all of
// it, whatever its own size: a picture of one colour leaves none of the box's
// own showing.
void TestForm1::aPictureFillsTheBoxWhateverItsSize()
{
    QFETCH(QSize, size);
    const QColor colour(200, 40, 90);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    for (const QString &name : revealFiles())
        QVERIFY(picture.save(name, "BMP"));

    ListRandom draws({0.1});
    RecordedWarnings warnings;
    Form1 form(Form1Setup {builtPictureHelper(), &draws, &warnings, patientDeadlineMilliseconds});
    playQuickly(form);
    auto *image = form.findChild<QLabel *>(QStringLiteral("Image1"));
    MessageBoxCloser closer;
    QImage shown;
    closer.whileOpen = [&] { shown = image->grab(image->contentsRect()).toImage(); };
    form.show();
    QVERIFY(playUntilClosed(closer, 1));
    form.close();

    QCOMPARE(warnings.str(), std::string());
    QCOMPARE(shown.size(), image->contentsRect().size() * image->devicePixelRatioF());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor at = shown.pixelColor(x, y);
            const bool same = std::abs(at.red() - colour.red()) <= 2 && std::abs(at.green() - colour.green()) <= 2
                && std::abs(at.blue() - colour.blue()) <= 2;
            QVERIFY2(same, qPrintable(QStringLiteral("the box shows %1 at %2, %3").arg(at.name()).arg(x).arg(y)));
        }
    }
}

namespace {

// Of the outcomes a row of bad files accepts: the picture itself, shown with no warning.
QString thePicture()
{
    return QStringLiteral("the picture");
}

} // namespace

void TestForm1::revealFilesCannotFreezeOrSwellTheGame_data()
{
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QString>("helper"); // the picture helper's program, if not the one built
    // Each outcome the row accepts: a reason in the warning, or thePicture().
    // Where the deadline decides, a faster or a slower machine than the one the
    // row was written on may end the other way; the bounds hold whichever it is.
    QTest::addColumn<QStringList>("outcomes");

    const QString built;
    const QString tookLonger = QStringLiteral("took longer");
    // clang-format off
    QTest::newRow("missing")                      << BadFile::Missing                      << built << QStringList {"there is no such file"};
    QTest::newRow("zero bytes")                   << BadFile::ZeroBytes                    << built << QStringList {"not a picture"};
    QTest::newRow("random bytes")                 << BadFile::RandomBytes                  << built << QStringList {"not a picture"};
    QTest::newRow("bitmap cut after its header")  << BadFile::BitmapCutAfterItsHeader      << built << QStringList {"not a picture"};
    QTest::newRow("bitmap claiming 60000 x 60000") << BadFile::BitmapClaiming60000Square   << built << QStringList {"not a picture"};
    QTest::newRow("RLE8 bitmap claiming 3000 x 3000") << BadFile::Rle8BitmapClaiming3000Square << built << QStringList {"more memory"};
    // Its texts run the decoder out of memory, or, on a slow or busy machine, out of time.
    QTest::newRow("PNG with compressed text")     << BadFile::PngWithCompressedText        << built << QStringList {"more memory", tookLonger};
    // Slow to decode: a fast machine may finish within the deadline.
    QTest::newRow("JPEG with 100,000 scans")      << BadFile::JpegWithManyScans            << built << QStringList {tookLonger, thePicture()};
    QTest::newRow("a folder")                     << BadFile::Folder                       << built << QStringList {"it is a folder"};
    QTest::newRow("unreadable")                   << BadFile::Unreadable                   << built << QStringList {"permission to read it is denied"};
    QTest::newRow("dangling link")                << BadFile::DanglingLink                 << built << QStringList {"there is no such file"};
    QTest::newRow("named pipe")                   << BadFile::NamedPipe                    << built << QStringList {"not a regular file"};
    QTest::newRow("link to a terminal device")    << BadFile::LinkToADevice                << built << QStringList {"not a regular file"};
    QTest::newRow("no picture helper")            << BadFile::Sample << "/nonexistent/helper" << QStringList {"could not be started"};
    // Only the raster formats are read: a drawing or a text format is refused by its content.
    QTest::newRow("SVG showing a bitmap from outside") << BadFile::SvgImageOutsideTheFolder << built << QStringList {"not a picture the game can read"};
    QTest::newRow("SVG showing a named pipe")     << BadFile::SvgImageFromANamedPipe       << built << QStringList {"not a picture the game can read"};
    QTest::newRow("SVG with text")                << BadFile::SvgWithText                  << built << QStringList {"not a picture the game can read"};
    QTest::newRow("6 MB XPM")                     << BadFile::LargeXpm                     << built << QStringList {"not a picture the game can read"};
    QTest::newRow("PPM")                          << BadFile::Ppm                          << built << QStringList {"not a picture the game can read"};
    QTest::newRow("TIFF")                         << BadFile::Tiff                         << built << QStringList {"not a picture the game can read"};
    QTest::newRow("RIFF saying WebP")             << BadFile::WebpLikeRiff                 << built << QStringList {"not a picture the game can read"};
    QTest::newRow("JPEG XR")                      << BadFile::JpegXr                       << built << QStringList {"not a picture the game can read"};
    // Within every limit; a slow or busy machine may reach the deadline first.
    QTest::newRow("2048 x 2048 progressive JPEG") << BadFile::LargeProgressiveJpeg         << built << QStringList {thePicture(), tookLonger};
    // clang-format on
}

// A file that cannot be a picture by what a look at its name shows (no such
// file, a folder, a pipe, an empty or too large file) is refused with no
// helper, so with no clock: the answer is the same on any machine, however
// busy. The game is given a helper that cannot start, which would be the
// warning were one asked.
void TestForm1::filesKnownByTheirLookNeedNoHelper_data()
{
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << BadFile::Missing << "there is no such file";
    QTest::newRow("dangling link") << BadFile::DanglingLink << "there is no such file";
    QTest::newRow("a folder") << BadFile::Folder << "it is a folder";
    QTest::newRow("named pipe") << BadFile::NamedPipe << "not a regular file";
    QTest::newRow("link to a terminal device") << BadFile::LinkToADevice << "not a regular file";
    QTest::newRow("zero bytes") << BadFile::ZeroBytes << "not a picture the game can read";
    QTest::newRow("over 8 MiB") << BadFile::TooLarge << "larger than 8 MiB";
}

void TestForm1::filesKnownByTheirLookNeedNoHelper()
{
    QFETCH(BadFile, kind);
    QFETCH(QString, reason);

    const BadRevealFile badFile(kind);
    for (const QString &name : revealFiles())
        QVERIFY(badFile.putInPlaceOf(name));
    RecordedWarnings errors;
    ListRandom draws({0.1});
    Form1 form(Form1Setup {QStringLiteral("/nonexistent/helper"), &draws, &errors});
    playQuickly(form);
    MessageBoxCloser closer;
    form.show();
    QVERIFY(playUntilClosed(closer, 1));

    const QString warnings = QString::fromStdString(errors.str());
    QCOMPARE(warnings.count(QLatin1Char('\n')), 1);
    QVERIFY2(warnings.contains(QStringLiteral("\"pugno.bmp\"")), qPrintable(warnings));
    QVERIFY2(warnings.contains(reason), qPrintable(warnings));
}

namespace {

// Form1, noting how long each reveal holds the window: from the tick that
// fills the bar to the box that answers the player.
class RevealTimedForm : public Form1 {
public:
    using Form1::Form1;
    std::vector<qint64> revealMilliseconds;

    void setBarValue(float value) override
    {
        if (value == TurnCycle::barFull)
            m_reveal.start();
        Form1::setBarValue(value);
    }
    void showMessage(const std::string &text) override
    {
        revealMilliseconds.push_back(m_reveal.elapsed());
        Form1::showMessage(text);
    }

private:
    QElapsedTimer m_reveal;
};

// Read and run by anyone, changed by its owner only.
const QFileDevice::Permissions anyoneMayUse = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Copies `from` into `folder` for anyone to use.
QString shareCopy(const QString &from, const QDir &folder)
{
    QString to = folder.filePath(QFileInfo(from).fileName());
    QFile::copy(from, to);
    QFile::setPermissions(to, anyoneMayUse);
    return to;
}

// Runs one row of this test again as the unprivileged user "nobody": root may
// read any file. The build may lie where nobody cannot reach, so the child runs
// from copies of the test, the helper and the samples in a folder of its own.
void runRowAsNobody(const char *row)
{
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    QVERIFY(QFile::setPermissions(shared.path(), anyoneMayUse));
    const QDir folder(shared.path());
    for (const QString &name : revealFiles())
        shareCopy(samplesFolder() + QLatin1Char('/') + name, folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TAVROLO_TEST_HELPER"), shareCopy(builtPictureHelper(), folder));
    environment.insert(QStringLiteral("TAVROLO_TEST_SAMPLES"), folder.path());
    // LeakSanitizer stops a program whose suppressions file it cannot read.
    QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    static const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]*)"));
    if (const QRegularExpressionMatch match = suppressions.match(leakOptions); match.hasMatch()) {
        leakOptions.replace(match.captured(1), shareCopy(match.captured(1), folder));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), leakOptions);
    }

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("setpriv"),
        {"--reuid=65534", "--regid=65534", "--clear-groups", shareCopy(QCoreApplication::applicationFilePath(), folder),
            QStringLiteral("revealFilesCannotFreezeOrSwellTheGame:%1").arg(QString::fromLatin1(row))});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

} // namespace

// Whatever stands in a reveal file's place, the game shows its own picture of
// the hand, says once why, stays as small and as quick as with a good picture,
// and goes on to the next turn.
void TestForm1::revealFilesCannotFreezeOrSwellTheGame()
{
    QFETCH(BadFile, kind);
    QFETCH(QString, helper);
    QFETCH(QStringList, outcomes);
    if (kind == BadFile::Unreadable && ::geteuid() == 0) {
        runRowAsNobody(QTest::currentDataTag());
        return;
    }

    const BadRevealFile badFile(kind);
    RecordedWarnings errors;
    RevealTimedForm form(Form1Setup {helper.isEmpty() ? builtPictureHelper() : helper, nullptr, &errors});
    playQuickly(form);
    MessageBoxCloser closer;
    qint64 goodPeak = 0;
    qint64 badPeak = 0;
    bool madeBadFiles = true;
    QString peakNotReset;
    // The first turn warms up; the second is a good reveal to measure against;
    // the third reads the bad files; the fourth shows that the game goes on.
    closer.whileOpen = [&] {
        if (closer.seen.size() == 2) {
            goodPeak = peakResidentKiB();
            for (const QString &name : revealFiles())
                madeBadFiles = madeBadFiles && badFile.putInPlaceOf(name);
        } else if (closer.seen.size() == 3) {
            badPeak = peakResidentKiB();
        }
        if (const QString failed = resetPeakResident(); !failed.isEmpty())
            peakNotReset = failed;
    };
    form.show();
    QVERIFY(playUntilClosed(closer, 4));
    QVERIFY(madeBadFiles);

    const QSize shown = closer.seen.at(2).imageSize;
    const QString warnings = QString::fromStdString(errors.str());
    // On a busy machine any reveal may miss the game's deadline, a good
    // picture's or a bad file's: a sound reason whatever the row, which the
    // bound on the reveal's time below keeps honest.
    const QString missedTheDeadline = QString::fromStdString(reveal::pastTheDeadline(reveal::deadlineMilliseconds));
    if (shown == boxInside()) { // the picture, as the box shows it
        QVERIFY2(outcomes.contains(thePicture()), "the picture was shown where it must be refused");
    } else {
        QCOMPARE(shown, QSize(101, 95)); // the button's own picture
        QVERIFY2(!warnings.isEmpty(), "the game's own picture, with nothing said");
    }
    // Each warning names a reveal file, its folder and a sound reason. A file
    // just written may be read again at the next turn, and where the deadline
    // decides, a busy machine may give another sound outcome then (a picture
    // shown, then a reason; or two reasons): each is said once per file and
    // reason, never the same twice.
    const QStringList lines = warnings.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QVERIFY2(revealFiles().contains(line.section(QLatin1Char('"'), 1, 1)), qPrintable(warnings));
        QVERIFY2(line.contains(missedTheDeadline)
                || std::any_of(outcomes.cbegin(), outcomes.cend(),
                    [&](const QString &one) { return one != thePicture() && line.contains(one); }),
            qPrintable(warnings));
        QVERIFY2(line.contains(QDir::currentPath()), qPrintable(warnings));
        QVERIFY2(lines.count(line) == 1, qPrintable(warnings));
    }
    // Whichever outcome: the memory flat, and the box once the helper's
    // deadline has passed at the latest, with what a busy machine needs to end it.
    QVERIFY2(peakNotReset.isEmpty(), qPrintable(peakNotReset));
    const qint64 grewKiB = badPeak - goodPeak;
    QVERIFY2(goodPeak > 0 && grewKiB < qint64 {16} * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grewKiB)));
    QVERIFY2(form.revealMilliseconds.at(2) < reveal::deadlineMilliseconds + endingAfterTheDeadlineMilliseconds,
        qPrintable(QStringLiteral("the reveal held the window %1 ms").arg(form.revealMilliseconds.at(2))));
    form.close();
}

namespace {

// A picture helper that leaves an empty file beside itself each time it
// starts, then runs the one built: helpers are counted from outside the game.
// (It may create files but not write to them.)
class CountedHelper {
public:
    CountedHelper()
    {
        QFile script(program());
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nmktemp \"$0.started.XXXXXX\" >/dev/null\nexec '"
                + QFile::encodeName(builtPictureHelper()) + "' \"$@\"\n");
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
    }
    [[nodiscard]] QString program() const { return m_folder.filePath(QStringLiteral("helper")); }
    [[nodiscard]] int started() const
    {
        return int(QDir(m_folder.path()).entryList({QStringLiteral("helper.started.*")}, QDir::Files).size());
    }

private:
    QTemporaryDir m_folder;
};

// Whether the reveal files in the current folder were last changed longer ago
// than the grain of file times: a file read within it is read again at the
// next reveal, and these tests count reads of files that have settled.
bool revealFilesHaveSettled()
{
    const QDateTime settledBefore
        = QDateTime::currentDateTimeUtc().addMSecs(-2 * tavrolo::reveal::fineGrainNs / 1'000'000);
    const QStringList names = revealFiles();
    return std::all_of(names.begin(), names.end(), [&](const QString &name) {
        const QFileInfo file(name);
        return !file.exists() || std::max(file.lastModified(), file.metadataChangeTime()) < settledBefore;
    });
}

// The colour at the middle of the picture in the window's Image1.
QColor middleOfTheImage(const Form1 &form)
{
    const QImage shown = form.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// A picture of one colour, the size of the samples and as many bytes.
bool writeRedPicture(const QString &name)
{
    QImage red(131, 117, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red.save(name, "BMP") && QFileInfo(name).size() == QFileInfo(QStringLiteral("pugno.bmp")).size();
}

} // namespace

// A helper is started for a file only the first time it is revealed: a
// picture, or the reason it is none, is kept while the file stays as it was.
void TestForm1::eachFileIsDecodedOnce_data()
{
    QTest::addColumn<BadFile>("kind"); // in place of every reveal file
    QTest::addColumn<int>("helpers");
    QTest::addColumn<QString>("reason"); // warned once for each file; none when the pictures are shown

    // clang-format off
    QTest::newRow("the sample pictures") << BadFile::Sample      << 3 << QString();
    QTest::newRow("random bytes")        << BadFile::RandomBytes << 3 << "not a picture";
    QTest::newRow("missing")             << BadFile::Missing     << 0 << "there is no such file";
    QTest::newRow("a folder")            << BadFile::Folder      << 0 << "it is a folder";
    // clang-format on
}

void TestForm1::eachFileIsDecodedOnce()
{
    QFETCH(BadFile, kind);
    QFETCH(int, helpers);
    QFETCH(QString, reason);
    const BadRevealFile badFile(kind);
    for (const QString &name : revealFiles())
        QVERIFY(badFile.putInPlaceOf(name));
    QTRY_VERIFY(revealFilesHaveSettled());

    const CountedHelper helper;
    // Fist, scissors, paper, and again, ten turns in all.
    ListRandom draws({0.1, 0.5, 0.9, 0.1, 0.5, 0.9, 0.1, 0.5, 0.9, 0.1});
    RecordedWarnings errors;
    Form1 form(Form1Setup {helper.program(), &draws, &errors, patientDeadlineMilliseconds});
    playQuickly(form);
    MessageBoxCloser closer;
    form.show();
    QVERIFY(playUntilClosed(closer, 10));

    QCOMPARE(helper.started(), helpers);
    const QString warnings = QString::fromStdString(errors.str());
    if (reason.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    } else {
        for (const QString &name : revealFiles())
            QCOMPARE(warnings.count(QLatin1Char('"') + name + QLatin1Char('"')), 1);
        QCOMPARE(warnings.count(reason), 3);
    }
    form.close();
}

// Whatever becomes of a kept file between two turns, the next reveal shows
// what it is now.
void TestForm1::keptPicturesFollowTheirFiles_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("red"); // the second reveal shows the red picture; else the first one's
    QTest::addColumn<int>("helpers"); // started for the second reveal
    QTest::addColumn<QString>("reason"); // the second reveal's warning, and the game's own picture

    // clang-format off
    QTest::newRow("left alone")                          << "none"     << false << 0 << QString();
    QTest::newRow("written again, same size and times")  << "rewrite"  << true  << 1 << QString();
    QTest::newRow("replaced by a link to a new picture") << "link"     << true  << 1 << QString();
    QTest::newRow("removed")                             << "remove"   << false << 0 << "there is no such file";
    QTest::newRow("replaced by a dangling link")         << "dangling" << false << 0 << "there is no such file";
    // clang-format on
}

void TestForm1::keptPicturesFollowTheirFiles()
{
    QFETCH(QString, change);
    QFETCH(bool, red);
    QFETCH(int, helpers);
    QFETCH(QString, reason);
    // Only the fist is drawn, and only its file is there.
    QVERIFY(QFile::remove(QStringLiteral("forbici.bmp")) && QFile::remove(QStringLiteral("carta.bmp")));
    const QString fist = QStringLiteral("pugno.bmp");
    // Written an hour ago, as far as its modification time tells.
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const auto setModified = [&fist](const QDateTime &time) {
        QFile file(fist);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    QVERIFY(setModified(anHourAgo));
    QTRY_VERIFY(revealFilesHaveSettled());

    const CountedHelper helper;
    ListRandom draws({0.1});
    RecordedWarnings errors;
    Form1 form(Form1Setup {helper.program(), &draws, &errors, patientDeadlineMilliseconds});
    playQuickly(form);
    MessageBoxCloser closer;
    int helpersBefore = 0;
    QColor first;
    QColor second;
    bool changed = true;
    closer.whileOpen = [&] {
        if (closer.seen.size() == 1) {
            first = middleOfTheImage(form);
            helpersBefore = helper.started();
            if (change == QLatin1String("rewrite"))
                changed = writeRedPicture(fist) && setModified(anHourAgo);
            else if (change == QLatin1String("link"))
                changed = writeRedPicture(QStringLiteral("altra.bmp")) && QFile::remove(fist)
                    && QFile::link(QStringLiteral("altra.bmp"), fist);
            else if (change == QLatin1String("remove"))
                changed = QFile::remove(fist);
            else if (change == QLatin1String("dangling"))
                changed = QFile::remove(fist) && QFile::link(QStringLiteral("nowhere.bmp"), fist);
        } else {
            second = middleOfTheImage(form);
        }
    };
    form.show();
    QVERIFY(playUntilClosed(closer, 2));
    QVERIFY(changed);

    QVERIFY(first != QColor(Qt::red));
    QCOMPARE(closer.seen.at(0).imageSize, QSize(131, 117));
    QCOMPARE(helper.started() - helpersBefore, helpers);
    const QString warnings = QString::fromStdString(errors.str());
    if (reason.isEmpty()) {
        QCOMPARE(closer.seen.at(1).imageSize, QSize(131, 117));
        QCOMPARE(second, red ? QColor(Qt::red) : first);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    } else {
        QCOMPARE(closer.seen.at(1).imageSize, QSize(101, 95)); // the game's own picture
        QVERIFY2(warnings.contains(reason), qPrintable(warnings));
    }
    form.close();
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
