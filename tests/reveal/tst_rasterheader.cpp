/*
 * Checks what can be told from a picture's raw bytes without decoding it: the size its header
 * claims, the number of scans in a JPEG, and whether the content is refused because of them. Small
 * builders assemble the headers byte by byte, with no real pixels behind them, and the rows then
 * cut, patch or lengthen the result at fixed offsets. A change to a builder's layout therefore
 * moves the offsets its rows rely on. The bytes reach the checked functions as a string_view with
 * an explicit length, because many of them hold zeros.
 */
#include "rasterheader.h"

#include <QTest>

#include <string>

using tavrolo::reveal::claimedSizeOf;
using tavrolo::reveal::jpegScanCount;
using tavrolo::reveal::Status;

Q_DECLARE_METATYPE(std::optional<tavrolo::reveal::Status>)

namespace {

// Lowest byte first: 300 in two bytes gives 2c 01. Higher bytes that do not fit the count are
// dropped, and the count may be 4 at most, since a 32-bit value cannot be shifted by 32.
std::string littleEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int byte = 0; byte < bytes; ++byte)
        out.push_back(static_cast<char>(value >> (8 * byte) & 0xff));
    return out;
}

// Highest byte first: 300 in two bytes gives 01 2c. PNG and JPEG store their numbers this way;
// BMP, GIF and icons use the other.
std::string bigEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int byte = bytes - 1; byte >= 0; --byte)
        out.push_back(static_cast<char>(value >> (8 * byte) & 0xff));
    return out;
}

// The header's own size, 40, stands at offset 14, the width at 18 to 21 and the height at 22 to
// 25, so a cut to 26 bytes keeps the whole height and a cut to 25 loses its last byte. A negative
// height is written as its two's complement: -95 becomes 0xffffffa1.
std::string bitmap(std::int32_t width, std::int32_t height)
{
    return "BM" + std::string(12, '\0') + littleEndian(40, 4) + littleEndian(static_cast<std::uint32_t>(width), 4)
        + littleEndian(static_cast<std::uint32_t>(height), 4) + std::string(30, '\0');
}

// The old core header, which gives the size in 16 bits.
std::string coreBitmap(std::uint16_t width, std::uint16_t height)
{
    // The 12 is the header's own size, which tells this layout from the one with 40. The width
    // then takes offsets 18 and 19, the height 20 and 21.
    return "BM" + std::string(12, '\0') + littleEndian(12, 4) + littleEndian(width, 2) + littleEndian(height, 2)
        + std::string(8, '\0');
}

// The signature, chunk length and chunk name fill 16 bytes; the width follows at 16 to 19 and the
// height at 20 to 23, where the string ends.
std::string png(std::uint32_t width, std::uint32_t height)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) + bigEndian(height, 4);
}

// A JPEG with an APP0 segment, then a baseline or progressive frame header.
std::string jpeg(std::uint32_t width, std::uint32_t height, char frame)
{
    // A segment's length counts its own two bytes, so 16 leaves 14 bytes of filler and the frame's
    // marker starts at offset 20. The height comes before the width: 25 and 26, then 27 and 28.
    return std::string("\xff\xd8", 2) + "\xff\xe0" + bigEndian(16, 2) + std::string(14, 'j') + "\xff" + frame
        + bigEndian(17, 2) + "\x08" + bigEndian(height, 2) + bigEndian(width, 2) + std::string(12, '\0');
}

// An icon's directory (a cursor's, with type 2), each image's entry with its
// width and height.
std::string icon(std::initializer_list<std::pair<int, int>> images, char type = '\1')
{
    // The explicit length keeps the two zero bytes, at which a plain literal would end. The
    // directory takes 6 bytes and each entry 16. A side has a single byte, so 256 does not fit and
    // is written as 0.
    std::string out = std::string("\0\0", 2) + type + '\0' + littleEndian(static_cast<std::uint32_t>(images.size()), 2);
    for (const auto &[width, height] : images)
        out += std::string {static_cast<char>(width), static_cast<char>(height)} + std::string(14, '\0');
    return out;
}

} // namespace

class TestRasterHeader : public QObject {
    Q_OBJECT

private slots:
    void claimedSize_data();
    void claimedSize();
    void jpegScans_data();
    void jpegScans();
    void contentRefused_data();
    void contentRefused();
};

void TestRasterHeader::claimedSize_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("claims");
    QTest::addColumn<QSize>("size");

    const auto row = [](const char *name, const std::string &bytes, bool claims, QSize size) {
        QTest::newRow(name) << QByteArray::fromStdString(bytes) << claims << size;
    };
    row("bitmap", bitmap(101, 95), true, {101, 95});
    // The sign of the height gives only the order of the rows; the claimed height is its
    // magnitude.
    row("bitmap stored top down", bitmap(101, -95), true, {101, 95});
    row("bitmap claiming 60000 x 60000", bitmap(60000, 60000), true, {60000, 60000});
    row("bitmap with the old core header", coreBitmap(101, 95), true, {101, 95});
    row("bitmap cut in its header", bitmap(101, 95).substr(0, 20), false, {});
    row("bitmap cut to its height's last byte", bitmap(101, 95).substr(0, 26), true, {101, 95});
    row("bitmap cut one byte before it", bitmap(101, 95).substr(0, 25), false, {});
    row("PNG", png(2048, 2048), true, {2048, 2048});
    row("PNG cut before its size", png(2048, 2048).substr(0, 20), false, {});
    row("PNG cut in its height's last byte", png(2048, 2048).substr(0, 23), false, {});
    row("GIF", "GIF89a" + littleEndian(300, 2) + littleEndian(200, 2), true, {300, 200});
    row("GIF of 1987", "GIF87a" + littleEndian(300, 2) + littleEndian(200, 2), true, {300, 200});
    // 200 is stored as c8 00, so the low byte alone already reads 200, yet half a field must not
    // count as a claim.
    row("GIF cut in its height", "GIF89a" + littleEndian(300, 2) + "\xc8", false, {});
    row("baseline JPEG", jpeg(640, 480, '\xc0'), true, {640, 480});
    row("progressive JPEG", jpeg(2048, 2048, '\xc2'), true, {2048, 2048});
    row("JPEG of the last frame kind", jpeg(640, 480, '\xcf'), true, {640, 480});
    // The cut falls right after the marker, before the segment's length.
    row("JPEG with no frame header", jpeg(1, 1, '\xc4').substr(0, 22), false, {});
    // Markers among the frames' that are not frames, and those either side.
    row("JPEG whose segment is a Huffman table", jpeg(640, 480, '\xc4'), false, {});
    row("JPEG whose segment is an extension", jpeg(640, 480, '\xc8'), false, {});
    row("JPEG whose segment is an arithmetic table", jpeg(640, 480, '\xcc'), false, {});
    row("JPEG whose segment is just before the frames", jpeg(640, 480, '\xbf'), false, {});
    row("JPEG whose segment is just after them", jpeg(640, 480, '\xd0'), false, {});
    // Offset 20 holds the 0xff of the frame's marker, so the bytes there become ff ff ff c0 and
    // the extra ones must be skipped.
    row("JPEG with fill bytes before its frame", std::string(jpeg(640, 480, '\xc0')).insert(20, "\xff\xff"), true,
        {640, 480});
    row("JPEG with no marker where one must be", std::string(jpeg(640, 480, '\xc0')).replace(20, 1, "j"), false, {});
    // A length of 2 covers just the length field, the least a segment can claim. The substr drops
    // the second start marker.
    row("JPEG with an empty segment before its frame",
        std::string("\xff\xd8\xff\xe1\0\2", 6) + jpeg(640, 480, '\xc0').substr(2), true, {640, 480});
    // A length of 1 is less than the field that holds it, so the walk must stop, even with a good
    // JPEG behind it.
    row("JPEG whose segment claims one byte", std::string("\xff\xd8\xff\xe0\0\1", 6) + jpeg(640, 480, '\xc0'), false,
        {});
    row("JPEG cut to its frame's width", jpeg(640, 480, '\xc0').substr(0, 29), true, {640, 480});
    row("JPEG cut in its frame's width", jpeg(640, 480, '\xc0').substr(0, 28), false, {});
    row("icon: the largest image, 0 meaning 256", icon({{16, 16}, {0, 0}, {32, 32}}), true, {256, 256});
    // Compared as stored, 0 would lose to 48; it has to be read as 256 before the images are
    // compared. The next row does the same for the height, where going by width alone would pick
    // 48 x 48.
    row("icon whose widest image is 256 wide", icon({{48, 48}, {0, 16}}), true, {256, 16});
    row("icon whose tallest image is 256 tall", icon({{16, 0}, {48, 48}}), true, {16, 256});
    row("cursor", icon({{32, 32}}, '\2'), true, {32, 32});
    row("icon with no images", icon({}), false, {});
    // Two images make 6 + 2 x 16 = 38 bytes, so one byte is missing. The whole first entry is not
    // enough for a claim.
    row("icon cut in its last image's entry", icon({{16, 16}, {32, 32}}).substr(0, 37), false, {});
    row("icon cut before its count", icon({{16, 16}}).substr(0, 5), false, {});
    row("not one of the formats", std::string("II*\0", 4) + std::string(20, '\0'), false, {});
}

void TestRasterHeader::claimedSize()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, claims);
    QFETCH(QSize, size);
    const auto claimed = claimedSizeOf(std::string_view(start.constData(), static_cast<std::size_t>(start.size())));
    // A mismatch ends the function here. Rows that claim nothing carry an invalid QSize, which is
    // not compared.
    QCOMPARE(claimed.has_value(), claims);
    if (claimed)
        QCOMPARE(QSize(static_cast<int>(claimed->width), static_cast<int>(claimed->height)), size);
}

namespace {

// The start of a progressive JPEG of 8 x 8, one component: its frame header whole.
std::string progressiveStart()
{
    // The length of 11 is 2 for itself, 1 for the precision, 4 for the sides and 4 for the
    // component.
    return std::string("\xff\xd8\xff\xc2", 4) + bigEndian(11, 2) + "\x08" + bigEndian(8, 2) + bigEndian(8, 2)
        + std::string("\x01\x01\x11\x00", 4);
}

// A scan's header and its coded data: stuffed 0xff bytes and restart markers
// (the first and the last) inside, which do not end it.
std::string scan()
{
    // In coded data ff 00 stands for a plain 0xff byte. The explicit length of 10 is needed to
    // keep that zero and what follows it.
    return std::string("\xff\xda", 2) + bigEndian(8, 2) + std::string(6, '\1')
        + std::string("\x12\xff\x00\x34\xff\xd0\x56\xff\xd7\x78", 10);
}

} // namespace

void TestRasterHeader::jpegScans_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("scans");
    const std::string start = progressiveStart();
    const auto scans = [&](int count, const std::string &end) {
        std::string file = start;
        for (int made = 0; made < count; ++made)
            file += scan();
        return QByteArray::fromStdString(file + end);
    };
    const std::string endOfPicture("\xff\xd9", 2);
    QTest::newRow("a baseline picture: one scan") << scans(1, endOfPicture) << 1;
    QTest::newRow("a progressive one: ten") << scans(10, endOfPicture) << 10;
    // The last scan's data runs to the end of the file with no marker after it, and the scan still
    // counts.
    QTest::newRow("cut in its last scan") << scans(3, "") << 3;
    QTest::newRow("as many as may be") << scans(100, endOfPicture) << 100;
    // The test passes a limit of 100, and counting stops at 101: enough to show that there are too
    // many, without walking the other 399.
    QTest::newRow("counted no further than one past") << scans(500, endOfPicture) << 101;
    QTest::newRow("a segment claiming no length")
        << QByteArray::fromStdString(start + "\xff\xe1" + bigEndian(0, 2)) << 0;
    QTest::newRow("no scan at all") << QByteArray::fromStdString(start + endOfPicture) << 0;
    // Between segments: markers that stand alone, fill bytes, and a byte that is no marker.
    QTest::newRow("markers that stand alone between segments")
        << QByteArray::fromStdString(start + "\xff\xd0\xff\xd7\xff\x01" + scan() + scan() + endOfPicture) << 2;
    QTest::newRow("fill bytes before a scan")
        << QByteArray::fromStdString(start + scan() + "\xff\xff" + scan() + endOfPicture) << 2;
    // The length of 4 covers itself and "ab", so the next marker is due where the zeros stand. The
    // count ends there and the second scan is not reached.
    QTest::newRow("no marker where one must be") << QByteArray::fromStdString(
        start + scan() + "\xff\xe1" + bigEndian(4, 2) + "ab" + std::string(4, '\0') + scan() + endOfPicture)
                                                 << 1;
    QTest::newRow("scans after the picture's end")
        << QByteArray::fromStdString(start + scan() + endOfPicture + scan() + scan()) << 1;
}

void TestRasterHeader::jpegScans()
{
    QFETCH(QByteArray, file);
    QFETCH(int, scans);
    QCOMPARE(jpegScanCount(std::string_view(file.constData(), static_cast<std::size_t>(file.size())), 100),
        static_cast<std::size_t>(scans));
}

void TestRasterHeader::contentRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<Status>>("refusal");
    const auto progressive = [](int count) {
        std::string file = progressiveStart();
        for (int made = 0; made < count; ++made)
            file += scan();
        return QByteArray::fromStdString(file + "\xff\xd9");
    };
    const auto bytes = [](const std::string &file) { return QByteArray::fromStdString(file); };
    // These are 24 bytes of header with no image data, so passing here means only that the claimed
    // size is acceptable, not that the file decodes.
    QTest::newRow("a picture that may be decoded") << bytes(png(131, 117)) << std::optional<Status>();
    QTest::newRow("the largest that may") << bytes(png(2048, 2048)) << std::optional<Status>();
    // 2048 x 2049 pixels at four bytes each is 8,192 bytes over 16 MiB.
    QTest::newRow("one row more") << bytes(png(2048, 2049)) << std::optional(Status::TooMuchMemory);
    QTest::newRow("a JPEG of as many scans as may be") << progressive(100) << std::optional<Status>();
    // Too many scans are refused as NotAPicture, although the claimed size of 8 x 8 is tiny.
    QTest::newRow("one scan more") << progressive(101) << std::optional(Status::NotAPicture);
    QTest::newRow("a header cut short") << bytes(png(131, 117).substr(0, 20)) << std::optional(Status::NotAPicture);
    QTest::newRow("not one of the formats") << QByteArray("<svg/>") << std::optional(Status::NotAPicture);
}

void TestRasterHeader::contentRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(std::optional<Status>, refusal);
    QCOMPARE(
        tavrolo::reveal::refusalOfContent(std::string_view(file.constData(), static_cast<std::size_t>(file.size()))),
        refusal);
}

// The generated main creates no application object. The moc output is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestRasterHeader)
#include "tst_rasterheader.moc"
