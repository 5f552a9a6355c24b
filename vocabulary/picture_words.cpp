// Pictures of objects: copies between them, from the screen and through the
// clipboard, transparent layers, mirrors and inversion, and the JPEG settings
// of the picture saver.
//
// The pattern of a raster operation is the destination's fill colour. Copies
// into or out of image controls are plain copies, as their pictures take no
// raster operation. "アクティブウィンドウ" is the program's own active window:
// other programs' windows cannot be read on every desktop.
#include "vocabulary/word_tables.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "graphics/drawing_surface.h"
#include "graphics/raster_ops.h"
#include "gui/gui_state.h"
#include "gui/object_pictures.h"
#include "gui/object_resolution.h"
#include "gui/picture_box.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orv {

namespace {

// A rectangle or point of an argument: numbers that are not numbers make the
// whole argument invalid.
std::optional<QList<double>> numbersOf(Engine& e, const QString& text)
{
    QList<double> numbers;
    for (const QString& piece : splitArguments(text)) {
        const QString value = evaluate(e, piece);
        if (!isNumeric(trimBlanks(value)))
            return std::nullopt;
        numbers.append(numericValue(trimBlanks(value)));
    }
    return numbers;
}

int pixels(double value)
{
    return int(std::clamp(std::nearbyint(value), -1e9, 1e9));
}

// One side of a copy: the object and, when written, its rectangle ("x,y から
// w,h") or corner ("x,y").
struct CopySide {
    QObject* object = nullptr;
    std::optional<QPoint> corner;
    std::optional<QSize> size;
    bool invalid = false;
};

CopySide copySide(Engine& e, const QString& text)
{
    CopySide side;
    // The helpers count positions from 1, and 0 is "not found".
    const int of = findLastOutside(text, u"の") - 1;
    if (of > 0) {
        const QString place = text.mid(of + 1);
        const int from = findNextOutside(place, u"から", 0) - 1;
        const QString cornerText = from >= 0 ? place.left(from) : place;
        // A name of the form ウィンドウ2の絵1 has no numbers after its の.
        const auto corner = numbersOf(e, cornerText);
        if (corner && corner->size() == 2) {
            side.object = resolveObject(e, text.left(of), false);
            side.corner = QPoint(pixels((*corner)[0]), pixels((*corner)[1]));
            if (from >= 0) {
                const auto size = numbersOf(e, place.mid(from + 2));
                if (!size || size->size() != 2)
                    side.invalid = true;
                else
                    side.size = QSize(pixels((*size)[0]), pixels((*size)[1]));
            }
            return side;
        }
    }
    side.object = resolveObject(e, text, false);
    return side;
}

void sizeToPicture(QObject* destination, const QSize& size)
{
    auto* box = qobject_cast<PictureBox*>(destination);
    if (box && box->AutoSize && !size.isEmpty())
        box->resize(size);
}

// The foreground window's or the whole screen's picture, to (0,0) of the destination.
void copyScreen(const QString& what, QObject* destination)
{
    QImage grabbed;
    if (what == u"アクティブウィンドウ") {
        // Windows of other programs are out of reach on many desktops; the
        // program's own active window can always be taken.
        if (QWidget* active = QApplication::activeWindow())
            grabbed = active->grab().toImage();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        grabbed = screen->grabWindow(0).toImage();
        if (grabbed.isNull())
            grabbed = QImage(screen->size(), QImage::Format_RGB32);
    }
    if (grabbed.isNull())
        return;
    sizeToPicture(destination, grabbed.size());
    QImage picture = pictureOf(destination);
    rasterCopy(picture, QRect(QPoint(0, 0), grabbed.size()), grabbed, grabbed.rect(), kPlainCopy, 0);
    putPicture(destination, picture);
}

QRgb patternOf(QObject* destination)
{
    const auto* surface = qobject_cast<DrawingSurface*>(destination);
    return surface ? surface->fillColour.rgb() : qRgb(0, 0, 0);
}

// 絵1の0,0から10,10を絵2の5,5へ画像コピー ・ 画面を絵1へ画像コピー ・ 絵1をクリップボードへ画像コピー
void copyPicture(Engine& e)
{
    if (e.RestrictedMode)
        return;
    const QString operationText = particleArgs(e, {u"で"}).front();
    const QString sourceText = trimBlanks(e.ObjectArg);
    const QString destinationText = trimBlanks(e.TargetArg);
    quint32 operation = kPlainCopy;
    if (!operationText.isEmpty()) {
        const QString value = trimBlanks(evaluate(e, operationText));
        if (!isNumeric(value)) {
            reportError(e, msgtext::NumberNotValid, IconInformation);
            return;
        }
        operation = quint32(qint64(numericValue(value)));
    }
    if (sourceText == u"クリップボード") {
        QObject* destination = resolveObject(e, destinationText, false);
        const QImage clip = QGuiApplication::clipboard()->image();
        if (!holdsPicture(destination) || clip.isNull())
            return;
        sizeToPicture(destination, clip.size());
        putPicture(destination, clip);
        return;
    }
    if (sourceText == u"アクティブウィンドウ" || sourceText == u"画面") {
        if (QObject* destination = resolveObject(e, destinationText, false); holdsPicture(destination))
            copyScreen(sourceText, destination);
        return;
    }
    const CopySide source = copySide(e, sourceText);
    if (source.invalid) {
        reportError(e, msgtext::NumberNotValid, IconInformation);
        return;
    }
    if (!holdsPicture(source.object))
        return;
    const QImage sourcePicture = pictureOf(source.object);
    const QRect from(source.corner.value_or(QPoint(0, 0)), source.size.value_or(sourcePicture.size()));
    if (destinationText == u"クリップボード") {
        QGuiApplication::clipboard()->setImage(sourcePicture.copy(from));
        return;
    }
    const CopySide target = copySide(e, destinationText);
    if (target.invalid) {
        reportError(e, msgtext::NumberNotValid, IconInformation);
        return;
    }
    if (!holdsPicture(target.object))
        return;
    const QRect to(target.corner.value_or(QPoint(0, 0)), target.size.value_or(from.size()));
    // Image controls take plain copies only, as their pictures do.
    if (isImageControl(source.object) || isImageControl(target.object))
        operation = kPlainCopy;
    QImage picture = target.object == source.object ? sourcePicture : pictureOf(target.object);
    rasterCopy(picture, to, sourcePicture, from, operation, patternOf(target.object));
    putPicture(target.object, picture);
}

// One layer of 透過処理: "名前" or "名前＝x,y".
struct Layer {
    QImage picture;
    QRgb key = 0;
};

std::optional<Layer> layerOf(Engine& e, const QString& written, const QSize& canvasSize)
{
    QString text = trimBlanks(written);
    int equals = findLastOutside(text, u"＝") - 1;
    if (equals < 0)
        equals = findLastOutside(text, u"=") - 1;
    QObject* object = resolveObject(e, equals < 0 ? text : text.left(equals), false);
    if (!holdsPicture(object))
        return std::nullopt;
    const QImage picture = pictureOf(object);
    if (picture.isNull())
        return std::nullopt;
    Layer layer{picture, picture.pixel(0, 0)};
    if (equals >= 0) {
        const auto at = numbersOf(e, text.mid(equals + 1));
        if (!at || at->size() != 2)
            return std::nullopt;
        layer.picture = QImage(canvasSize, QImage::Format_RGB32);
        layer.picture.fill(layer.key);
        rasterCopy(layer.picture, QRect(QPoint(pixels((*at)[0]), pixels((*at)[1])), picture.size()), picture,
                   picture.rect(), kPlainCopy, 0);
    }
    return layer;
}

// 背景と絵1＝30,40を背景で透過処理
void transparentLayers(Engine& e)
{
    if (e.RestrictedMode)
        return;
    const QString destinationText = particleArgs(e, {u"で"}).front();
    const QStringList layers = splitOutside(e.ObjectArg, u"と");
    QObject* destination = resolveObject(e, destinationText, false);
    if (!holdsPicture(destination) || layers.isEmpty())
        return;
    QImage picture = pictureOf(destination);
    QObject* background = resolveObject(e, trimBlanks(layers.front()), false);
    if (background && background != destination && holdsPicture(background)) {
        const QImage under = pictureOf(background);
        rasterCopy(picture, QRect(QPoint(0, 0), under.size()), under, under.rect(), kPlainCopy, 0);
    }
    for (qsizetype k = 1; k < layers.size(); ++k) {
        const std::optional<Layer> layer = layerOf(e, layers[k], picture.size());
        if (!layer) {
            reportError(e, msg::Unknown, IconError, trimBlanks(layers[k]));
            break;
        }
        transparentCopy(picture, layer->picture, layer->key);
    }
    putPicture(destination, picture);
}

template <typename Change>
void changePicture(Engine& e, Change change)
{
    QObject* object = resolveObject(e, e.ObjectArg, false);
    if (!holdsPicture(object))
        return;
    QImage picture = pictureOf(object);
    change(picture);
    putPicture(object, picture);
}

// 絵1を右回転 (half a turn)
void turnHalfway(Engine& e)
{
    changePicture(e, [](QImage& p) { p = p.mirrored(true, true); });
}

void mirrorAcross(Engine& e)
{
    changePicture(e, [](QImage& p) { p = p.mirrored(true, false); });
}

void mirrorUpDown(Engine& e)
{
    changePicture(e, [](QImage& p) { p = p.mirrored(false, true); });
}

void invert(Engine& e)
{
    changePicture(e, [](QImage& p) {
        p = p.convertToFormat(QImage::Format_RGB32);
        p.invertPixels();
    });
}

// JPEG圧縮率は80
void setJpegQuality(Engine& e)
{
    const QString value = trimBlanks(evaluate(e, e.ObjectArg));
    if (!isNumeric(value)) {
        reportError(e, msg::BadNumber, IconWarning, value);
        return;
    }
    guiState(e).JpegQuality = qint16(std::clamp(std::nearbyint(numericValue(value)), -32768.0, 32767.0));
}

// JPEGプログレッシブは1
void setJpegProgressive(Engine& e)
{
    const QString value = trimBlanks(evaluate(e, e.ObjectArg));
    const bool numeric = isNumeric(value);
    if (!numeric)
        reportError(e, msg::BadNumber, IconWarning, value);
    guiState(e).JpegProgressive = !numeric || numericValue(value) == 1;
}

constexpr auto C = Table::Command;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kPictureWords[] = {
    {C, 2, "画像コピー", 2, "", copyPicture},
    {C, 99, "透過処理", 1, "", transparentLayers},
    {C, 103, "右回転", 1, "", turnHalfway},
    {C, 104, "左右回転", 1, "", mirrorAcross},
    {C, 105, "上下回転", 1, "", mirrorUpDown},
    {C, 106, "色反転", 1, "", invert},
    {C, 107, "ネガポジ", 1, "", invert},
    {P, 14, "JPEGプログレッシブ", 0, "", setJpegProgressive},
    {P, 15, "JPEG圧縮率", 0, "", setJpegQuality},
};

} // namespace

WordFamily pictureWords()
{
    return kPictureWords;
}

} // namespace orv
