// The choice buttons' hands, the game's own pictures and the reveal's on
// screens of different device pixel ratios. The offscreen platform is given one screen
// for each ratio (screens.json); the window is shown on each in turn.

#include "busymachine.h"
#include "form1.h"
#include "formlayout.h"
#include "listrandom.h"
#include "messageboxcloser.h"
#include "pixmappicture.h"
#include "recordedwarnings.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using tavrolo::Hand;

namespace {

QScreen *screenWithRatio(qreal ratio)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    }
    return nullptr;
}

void showOn(Form1 &form, QScreen *screen)
{
    form.move(screen->geometry().topLeft() + QPoint(20, 20));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.screen(), screen);
}

QPushButton *choiceButton(Form1 &form, Hand hand)
{
    const QString name = QStringLiteral("Option%1").arg(tavrolo::handNumber(hand) + 1);
    return form.findChild<QPushButton *>(name);
}

// The pixels alone, as 32-bit RGB at ratio 1, so that pictures compare by what they show.
QImage asRgb32(const QImage &image)
{
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(1.0);
    return pixels;
}

// The committed 101 x 95 picture of `hand`, read from the source tree.
QImage committedButtonPicture(Hand hand)
{
    constexpr std::array files {"fist.bmp", "scissors.bmp", "paper.bmp"};
    return QImage(QDir(QStringLiteral(TAVROLO_PICTURES_DIR))
                      .filePath(QString::fromLatin1(files.at(std::size_t(tavrolo::handNumber(hand))))));
}

// How far two pictures of one size differ: the mean over their pixels and
// colour channels, from 0 (the same) to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage left = asRgb32(a);
    const QImage right = asRgb32(b);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * left.width() * left.height());
}

// Whether `picture`, made for `ratio`, is the committed one's hand drawn anew:
// scaled back down it shows what the committed picture shows, yet it is not
// the committed picture scaled up, which would be soft.
bool drawnAnewFrom(const QImage &picture, const QImage &committed, qreal ratio)
{
    const QImage down = picture.scaled(committed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage stretched = committed.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    constexpr double sameHand = 12; // of 255: edges smoothed differently
    return picture.size() == committed.size() * ratio && meanDifference(down, committed) < sameHand
        && asRgb32(picture) != asRgb32(stretched);
}

// Whether `picture` appears pixel for pixel somewhere in `shown`.
bool containsExactly(const QImage &shown, const QImage &picture)
{
    const QImage whole = asRgb32(shown);
    const QImage part = asRgb32(picture);
    for (int top = 0; top + part.height() <= whole.height(); ++top) {
        for (int left = 0; left + part.width() <= whole.width(); ++left) {
            if (whole.copy(left, top, part.width(), part.height()) == part)
                return true;
        }
    }
    return false;
}

// Whether the pressed face is the released one darkened, in the middle of the
// picture where no frame reaches: each pixel no lighter, and each that is not
// black already darker.
bool darkenedInTheMiddle(const QImage &pressed, const QImage &released)
{
    const QImage down = asRgb32(pressed);
    const QImage up = asRgb32(released);
    const QRect middle(up.width() / 4, up.height() / 4, up.width() / 2, up.height() / 2);
    const auto sum = [](QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); };
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QRgb was = up.pixel(x, y);
            const QRgb is = down.pixel(x, y);
            if (qRed(is) > qRed(was) || qGreen(is) > qGreen(was) || qBlue(is) > qBlue(was))
                return false;
            if (sum(was) > 3 * 16 && sum(is) >= sum(was))
                return false;
        }
    }
    return true;
}

} // namespace

class TestSharpPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesAreDrawnForTheScreensRatio_data();
    void picturesAreDrawnForTheScreensRatio();
    void picturesFollowTheWindowToAnotherScreen();
    void revealsAreReadForTheScreensRatio_data();
    void revealsAreReadForTheScreensRatio();
};

void TestSharpPictures::initTestCase()
{
    QVERIFY2(QGuiApplication::screens().size() == 5, "the offscreen platform did not read screens.json");
}

void TestSharpPictures::picturesAreDrawnForTheScreensRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
        QTest::addRow("ratio %g", ratio) << ratio;
}

void TestSharpPictures::picturesAreDrawnForTheScreensRatio()
{
    QFETCH(qreal, ratio);
    QScreen *screen = screenWithRatio(ratio);
    QVERIFY(screen != nullptr);
    Form1 form;
    showOn(form, screen);

    for (const Hand hand : tavrolo::allHands) {
        QPushButton *button = choiceButton(form, hand);
        QVERIFY(button != nullptr);
        const QSize devicePixels = button->iconSize() * ratio;
        const QImage committed = committedButtonPicture(hand);

        const QPixmap up = button->icon().pixmap(button->iconSize(), ratio, QIcon::Normal, QIcon::Off);
        QCOMPARE(up.size(), devicePixels);
        QCOMPARE(up.devicePixelRatio(), ratio);
        if (ratio == 1.0)
            QVERIFY2(asRgb32(up.toImage()) == asRgb32(committed), "the picture is not the committed one");
        else
            QVERIFY2(drawnAnewFrom(up.toImage(), committed, ratio), "the picture is not the hand drawn for this ratio");
        // The pressed look is drawn at the same resolution, over the same picture.
        const QPixmap down = button->icon().pixmap(button->iconSize(), ratio, QIcon::Normal, QIcon::On);
        QCOMPARE(down.size(), devicePixels);
        QVERIFY2(darkenedInTheMiddle(down.toImage(), up.toImage()), "the pressed look does not shade the hand");

        // And the button shows that picture, pixel for pixel: the fist pressed, the others not.
        const QPixmap shown = button->grab();
        QCOMPARE(shown.devicePixelRatio(), ratio);
        const QPixmap &picture = button->isChecked() ? down : up;
        // At a fractional ratio the style places the picture on its logical
        // grid, between device pixels, and Qt resamples it by a fraction of a
        // pixel; at a whole ratio it lands pixel for pixel.
        if (ratio == std::floor(ratio))
            QVERIFY2(containsExactly(shown.toImage(), picture.toImage()), "the button shows its picture rescaled");

        // The game's own picture, shown in the image box when a reveal picture cannot be read.
        const auto builtIn = form.builtInPicture(hand);
        const QPixmap &fallback = dynamic_cast<const PixmapPicture &>(*builtIn).pixmap();
        if (ratio == 1.0) {
            QCOMPARE(asRgb32(fallback.toImage()), asRgb32(committed));
        } else {
            // Drawn for the image box inside its border.
            const tavrolo::PixelSize inside = tavrolo::formlayout::image1Pixels(1.0);
            const QImage boxSized
                = committed.scaled(QSize(static_cast<int>(inside.width), static_cast<int>(inside.height)),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QVERIFY2(drawnAnewFrom(fallback.toImage(), boxSized, ratio), "the game's own picture is not drawn anew");
        }
    }
}

void TestSharpPictures::picturesFollowTheWindowToAnotherScreen()
{
    Form1 form;
    showOn(form, screenWithRatio(1.0));
    QPushButton *scissors = choiceButton(form, Hand::Scissors);
    QVERIFY(containsExactly(scissors->grab().toImage(), committedButtonPicture(Hand::Scissors)));

    showOn(form, screenWithRatio(2.0));
    const QPixmap drawn = scissors->icon().pixmap(scissors->iconSize(), 2.0, QIcon::Normal, QIcon::Off);
    QVERIFY(drawnAnewFrom(drawn.toImage(), committedButtonPicture(Hand::Scissors), 2.0));
    QVERIFY(containsExactly(scissors->grab().toImage(), drawn.toImage()));

    showOn(form, screenWithRatio(1.0));
    QVERIFY(containsExactly(scissors->grab().toImage(), committedButtonPicture(Hand::Scissors)));
}

void TestSharpPictures::revealsAreReadForTheScreensRatio_data()
{
    picturesAreDrawnForTheScreensRatio_data();
}

// A reveal picture larger than the box is read at the box's device pixels, so
// that it is as sharp as the screen can show it, and shown pixel for pixel.
void TestSharpPictures::revealsAreReadForTheScreensRatio()
{
    QFETCH(qreal, ratio);
    QTemporaryDir folder;
    const QString playedIn = QDir::currentPath();
    QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
    // Larger than the box at any ratio here, with detail down to the pixel.
    QImage picture(600, 540, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 2 == 0 ? 40 : 220));
    }
    for (const char *name : {"pugno.bmp", "forbici.bmp", "carta.bmp"})
        QVERIFY(picture.save(QString::fromLatin1(name), "BMP"));

    tavrolo::test::ListRandom draws({0.1});
    tavrolo::test::RecordedWarnings warnings;
    Form1 form(Form1Setup {
        QStringLiteral(TAVROLO_PICTURE_HELPER), &draws, &warnings, tavrolo::test::patientDeadlineMilliseconds});
    auto *image = form.findChild<QLabel *>(QStringLiteral("Image1"));
    tavrolo::test::MessageBoxCloser closer;
    QPixmap held;
    QImage shown;
    closer.whileOpen = [&] {
        held = image->pixmap();
        shown = image->grab(image->contentsRect()).toImage();
    };
    showOn(form, screenWithRatio(ratio));
    QTRY_COMPARE_WITH_TIMEOUT(closer.closed, 1, 20000);
    form.close();
    QVERIFY(QDir::setCurrent(playedIn));

    QCOMPARE(warnings.str(), std::string());
    QCOMPARE(held.size(), image->contentsRect().size() * ratio);
    if (ratio == std::floor(ratio))
        QVERIFY2(containsExactly(shown, held.toImage()), "the box shows its picture rescaled");
}

QTEST_MAIN(TestSharpPictures)
#include "tst_sharppictures.moc"
