// The toolbar pictures and the program's icon, drawn from the SVG files the
// program carries as resources.
#include "ui/ButtonPictures.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QImage>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>

namespace quorvel {
namespace {

int largestAlpha(const QImage& image)
{
    int largest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            largest = std::max(largest, qAlpha(image.pixel(x, y)));
    return largest;
}

int smallestAlpha(const QImage& image)
{
    int smallest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            smallest = std::min(smallest, qAlpha(image.pixel(x, y)));
    return smallest;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void buttonPictures_data();
    void buttonPictures();
    void programIcon_data();
    void programIcon();
};

void PicturesTest::buttonPictures_data()
{
    QTest::addColumn<ToolButton>("button");
    QTest::addColumn<QSize>("designSize");
    QTest::addColumn<qreal>("ratio");
    const struct {
        const char* name;
        ToolButton button;
        QSize size;
    } buttons[] = {
        {"btnLoadBitmap", ToolButton::btnLoadBitmap, {32, 32}}, {"btnGuardar", ToolButton::btnGuardar, {42, 35}},
        {"SpeedButton1", ToolButton::SpeedButton1, {42, 35}},   {"SpeedButton2", ToolButton::SpeedButton2, {32, 32}},
        {"btnNewPol", ToolButton::btnNewPol, {32, 32}},         {"btnShowPol", ToolButton::btnShowPol, {32, 32}},
        {"btnToTree", ToolButton::btnToTree, {32, 32}},         {"btnRefresh", ToolButton::btnRefresh, {16, 16}},
        {"btnSalir", ToolButton::btnSalir, {30, 34}},
    };
    for (const auto& row : buttons)
        for (qreal ratio : {1.0, 2.0})
            QTest::addRow("%s@%g", row.name, ratio) << row.button << row.size << ratio;
}

// Each picture's file is readable and declares the size the toolbar lays the
// picture out at; drawn, it fills that size at the screen's pixel ratio with
// something on a transparent background, and so does its greyed form.
void PicturesTest::buttonPictures()
{
    QFETCH(ToolButton, button);
    QFETCH(QSize, designSize);
    QFETCH(qreal, ratio);
    QCOMPARE(buttonPictureSize(button), designSize);
    QSvgRenderer file(buttonPictureFile(button));
    QVERIFY(file.isValid());
    QCOMPARE(file.defaultSize(), designSize);

    const QPixmap picture = buttonPicture(button, ratio);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), designSize * ratio);
    QCOMPARE(picture.devicePixelRatio(), ratio);
    const QImage drawn = picture.toImage();
    QCOMPARE(largestAlpha(drawn), 255);
    QCOMPARE(smallestAlpha(drawn), 0);

    const QPixmap greyed = greyedPicture(picture, QApplication::palette());
    QCOMPARE(greyed.size(), picture.size());
    QCOMPARE(greyed.devicePixelRatio(), ratio);
    QVERIFY(largestAlpha(greyed.toImage()) > 0);
}

void PicturesTest::programIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 48, 256})
        QTest::addRow("%d", size) << size;
}

// The icon is drawn at every size from one 64-pixel design; its tile leaves
// the corners clear.
void PicturesTest::programIcon()
{
    QFETCH(int, size);
    QSvgRenderer file(programIconFile());
    QVERIFY(file.isValid());
    QCOMPARE(file.defaultSize(), QSize(64, 64));
    const QImage icon = drawProgramIcon(size);
    QCOMPARE(icon.size(), QSize(size, size));
    QCOMPARE(largestAlpha(icon), 255);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size - 1, size - 1)), 0);
}

} // namespace quorvel

QTEST_MAIN(quorvel::PicturesTest)
#include "PicturesTest.moc"
