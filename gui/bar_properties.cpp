// The properties of toolbars, tab strips, sliders and status bars, and of
// their buttons, tabs and panels (X の Y).
#include "gui/property_rows.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "graphics/colours.h"
#include "gui/bars.h"
#include "gui/image_list.h"
#include "gui/list_texts.h"

#include <QSlider>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Answers the literal True or False, unlike truthText, which the other readers use.
QString trueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// An index outside the list, such as −1, gives an empty string.
QString wordOf(int index, const QStringList& words) { return words.value(index); }

// The word lists are built on first use; a word's position is the number the widget stores.
const QStringList& toolbarLooks()
{
    static const QStringList words = {QStringLiteral("ボタン"), QStringLiteral("フラット")};
    return words;
}
const QStringList& captionPlaces()
{
    static const QStringList words = {QStringLiteral("下側"), QStringLiteral("右側")};
    return words;
}
const QStringList& tabPlacements()
{
    static const QStringList words = {QStringLiteral("上側"), QStringLiteral("下側"), QStringLiteral("左側"),
                                      QStringLiteral("右側")};
    return words;
}
const QStringList& tabLooks()
{
    static const QStringList words = {QStringLiteral("標準"), QStringLiteral("ボタン"), QStringLiteral("フラット")};
    return words;
}
const QStringList& panelSizings()
{
    static const QStringList words = {QStringLiteral("標準"), QStringLiteral("均等"), QStringLiteral("自動")};
    return words;
}
const QStringList& panelPlaces()
{
    static const QStringList words = {QStringLiteral("左側"), QStringLiteral("中央"), QStringLiteral("右側")};
    return words;
}

// The entry X names, from 0: N番目 (N from 1), 選択 where the kind has a
// selection, else a key. Reports 108 naming X and answers -1 when missing.
int namedEntry(const PropertyCall& c, const QString& entry, int count, int selected,
               int (*byKey)(const QObject*, const QString&))
{
    // shown is what the error names: the entry as written, or the evaluated key.
    QString shown = entry;
    int index = -1;
    if (entry.endsWith(u"番目")) {
        // The two-character suffix is cut off and the rest is evaluated and rounded: 2番目 gives
        // index 1, and 0 or more than count stays −1.
        const double n = std::nearbyint(toNumber(c.e, entry.chopped(2)));
        if (n >= 1 && n <= count)
            index = int(n) - 1;
    } else if (entry == u"選択" && selected >= 0) {
        index = selected;
    } else if (byKey) {
        shown = evaluate(c.e, entry);
        index = byKey(c.object, shown);
    }
    if (index < 0)
        reportError(c.e, msg::NoSuchEntry, IconError, shown);
    return index;
}

// ---- toolbar

ToolBar* toolbar(const PropertyCall& c) { return static_cast<ToolBar*>(c.object); }

bool writeToolbarPlace(const PropertyCall& c, const PropertyValue& v)
{
    // The place is handled by the general property 配置 rather than by the toolbar itself.
    return writeProperty(c.e, c.object, QStringLiteral("配置"), v);
}
std::optional<QString> readToolbarPlace(const PropertyCall& c)
{
    return readProperty(c.e, c.object, QStringLiteral("配置"));
}

bool writeToolbarLook(const PropertyCall& c, const PropertyValue& v)
{
    // Only the two listed words change the look; anything else is ignored but still counts as
    // written.
    const int index = listIndex(v, toolbarLooks());
    if (index == 0 || index == 1)
        toolbar(c)->setLook(index);
    return true;
}
std::optional<QString> readToolbarLook(const PropertyCall& c) { return wordOf(toolbar(c)->look(), toolbarLooks()); }

bool writeCaptionPlace(const PropertyCall& c, const PropertyValue& v)
{
    const int index = listIndex(v, captionPlaces());
    if (index == 0 || index == 1)
        toolbar(c)->setCaptionPlace(index);
    return true;
}
std::optional<QString> readCaptionPlace(const PropertyCall& c)
{
    return wordOf(toolbar(c)->captionPlace(), captionPlaces());
}

constexpr char kAppearance[] = "orvAppearance";

bool writeAppearance(const PropertyCall& c, const PropertyValue& v)
{
    // Only 0 and 1 are accepted; the number is kept as a dynamic property because the style sheet
    // cannot be read back.
    if (v.number != 0 && v.number != 1)
        return true;
    auto* w = static_cast<QWidget*>(c.object);
    w->setProperty(kAppearance, int(v.number));
    w->setStyleSheet(v.number == 1 ? QStringLiteral("orv--ToolBar { border: 2px outset palette(mid); }") : QString());
    return true;
}
std::optional<QString> readAppearance(const PropertyCall& c)
{
    // A toolbar never written reads 0, since an unset property converts to 0.
    return QString::number(c.object->property(kAppearance).toInt());
}

bool writeWraps(const PropertyCall& c, const PropertyValue& v)
{
    toolbar(c)->setWraps(v.isOn());
    return true;
}
std::optional<QString> readWraps(const PropertyCall& c) { return truthText(toolbar(c)->wraps()); }

bool writeToolbarMask(const PropertyCall& c, const PropertyValue& v)
{
    // The image list is created on first need; reading without one answers 0.
    toolbar(c)->ensureImages()->setMaskColour(int(colourValue(c.e, v.value)));
    return true;
}
std::optional<QString> readToolbarMask(const PropertyCall& c)
{
    const ImageList* list = toolbar(c)->images();
    return QString::number(list ? list->maskColour() : 0);
}

int toolbarKey(const QObject* o, const QString& key) { return static_cast<const ToolBar*>(o)->indexOfKey(key); }

constexpr char kDescription[] = "orvDescription";
constexpr char kTag[] = "orvTag";
constexpr char kStyle[] = "orvStyle";

std::optional<QString> readButton(const PropertyCall& c, const QString& entry, const QString& y)
{
    ToolBar* bar = toolbar(c);
    const int index = namedEntry(c, entry, bar->count(), -1, toolbarKey);
    if (index < 0)
        return QString();
    // The number is answered before the button is looked up, so separators have one too.
    if (y == u"番号")
        return QString::number(index + 1);
    QToolButton* b = bar->button(index);
    // A null button is a separator.
    if (!b)   // a separator shows nothing but its number and style
        return y == u"見た目" || y == u"スタイル" ? std::optional(QStringLiteral("3"))
               : y == u"名前" || y == u"ヒント" || y == u"説明" || y == u"情報" ? std::optional(QString())
                                                                                  : std::nullopt;
    if (y == u"名前")
        return b->text();
    if (y == u"ヒント")
        return b->toolTip();
    if (y == u"チェック")
        return truthText(b->isChecked());
    if (y == u"見た目" || y == u"スタイル")
        return QString::number(b->property(kStyle).toInt());
    if (y == u"説明")
        return b->property(kDescription).toString();
    if (y == u"絵")
        return QString::number(b->property("orvImage").toInt());
    if (y == u"情報")
        return b->property(kTag).toString();
    if (y == u"有効")
        return truthText(b->isEnabled());
    if (y == u"表示")
        return truthText(!b->isHidden());
    return std::nullopt;
}

bool writeButton(const PropertyCall& c, const QString& entry, const QString& y, const PropertyValue& v)
{
    ToolBar* bar = toolbar(c);
    const int index = namedEntry(c, entry, bar->count(), -1, toolbarKey);
    if (index < 0)
        return true;
    QToolButton* b = bar->button(index);
    // A separator accepts every known button property without change; any other name gives false.
    if (!b)
        return y == u"名前" || y == u"ヒント" || y == u"チェック" || y == u"見た目" || y == u"スタイル" ||
               y == u"説明" || y == u"絵" || y == u"情報" || y == u"有効" || y == u"表示";
    if (y == u"名前") {
        b->setText(v.value);
        // Setting the current look again lays the buttons out anew for the new caption.
        bar->setLook(bar->look());   // sizes and places again
    } else if (y == u"ヒント") {
        b->setToolTip(v.value);
    } else if (y == u"チェック") {
        // Writing a check state makes the button checkable first, or setChecked would have no
        // effect.
        b->setCheckable(true);
        b->setChecked(v.isOn());
    } else if (y == u"見た目" || y == u"スタイル") {
        b->setProperty(kStyle, int(v.number));
        // Styles 1 and 2 make the button checkable; every other style makes it plain.
        b->setCheckable(v.number == 1 || v.number == 2);
    } else if (y == u"説明") {
        b->setProperty(kDescription, v.value);
    } else if (y == u"絵") {
        // The image index is resolved against the bar's list, created if missing.
        const int image = imageIndex(c.e, v.value, *bar->ensureImages());
        b->setProperty("orvImage", image);
        b->setIcon(bar->images()->icon(image));
        bar->setLook(bar->look());
    } else if (y == u"情報") {
        b->setProperty(kTag, v.value);
    } else if (y == u"有効") {
        b->setEnabled(v.isOn());
    } else if (y == u"表示") {
        b->setHidden(!v.isOn());
        bar->setLook(bar->look());
    } else {
        return false;
    }
    return true;
}

// ---- tab strip

TabStrip* tabs(const PropertyCall& c) { return static_cast<TabStrip*>(c.object); }

bool writeSelectedTab(const PropertyCall& c, const PropertyValue& v)
{
    const int index = tabs(c)->indexOfKey(v.value);
    if (index < 0)
        reportError(c.e, msg::NoSuchEntry, IconError, v.value);
    else
        tabs(c)->bar()->setCurrentIndex(index);
    return true;
}
std::optional<QString> readSelectedTab(const PropertyCall& c)
{
    const QTabBar* bar = tabs(c)->bar();
    // No current tab gives an empty caption.
    return bar->currentIndex() < 0 ? QString() : bar->tabText(bar->currentIndex());
}
std::optional<QString> readTabNumber(const PropertyCall& c)
{
    // With no current tab the index is −1, so this reads 0.
    return QString::number(tabs(c)->bar()->currentIndex() + 1);
}

bool writeTabPlacement(const PropertyCall& c, const PropertyValue& v)
{
    // The index goes to setPlacement as found, −1 included.
    tabs(c)->setPlacement(listIndex(v, tabPlacements()));
    return true;
}
std::optional<QString> readTabPlacement(const PropertyCall& c) { return wordOf(tabs(c)->placement(), tabPlacements()); }

bool writeTabLook(const PropertyCall& c, const PropertyValue& v)
{
    tabs(c)->setLook(listIndex(v, tabLooks()));
    return true;
}
std::optional<QString> readTabLook(const PropertyCall& c) { return wordOf(tabs(c)->look(), tabLooks()); }

std::optional<QString> readInside(const PropertyCall& c)
{
    const QRect inside = tabs(c)->inside();
    // The row's four names share this reader; any name other than the first three reads the width.
    if (c.name == u"中の縦")
        return QString::number(inside.top());
    if (c.name == u"中の横")
        return QString::number(inside.left());
    if (c.name == u"中の高さ")
        return QString::number(inside.height());
    return QString::number(inside.width());
}

bool writeTabSeparators(const PropertyCall& c, const PropertyValue& v)
{
    tabs(c)->setSeparators(v.isOn());
    return true;
}
std::optional<QString> readTabSeparators(const PropertyCall& c) { return truthText(tabs(c)->separators()); }

bool writeTabList(const PropertyCall& c, const PropertyValue& v)
{
    TabStrip* strip = tabs(c);
    // The whole list is replaced: old tabs are removed before the new items are added.
    strip->clearTabs();
    for (const QString& item : listItems(c.e, v))
        strip->addTab(item);
    return true;
}
std::optional<QString> readTabList(const PropertyCall& c)
{
    QStringList captions;
    for (int i = 0; i < tabs(c)->count(); ++i)
        captions.append(tabs(c)->bar()->tabText(i));
    return joinItems(captions);
}

int tabKey(const QObject* o, const QString& key) { return static_cast<const TabStrip*>(o)->indexOfKey(key); }

std::optional<QString> readTab(const PropertyCall& c, const QString& entry, const QString& y)
{
    TabStrip* strip = tabs(c);
    // The current tab is passed as the selection, so the entry 選択 names it.
    const int index = namedEntry(c, entry, strip->count(), strip->bar()->currentIndex(), tabKey);
    if (index < 0)
        return QString();
    if (y == u"選択")
        return trueFalse(strip->bar()->currentIndex() == index);
    if (y == u"名前" || y == u"内容")
        return strip->bar()->tabText(index);
    if (y == u"ヒント")
        return strip->bar()->tabToolTip(index);
    if (y == u"情報")
        return strip->tagOf(index);
    if (y == u"番号")
        return QString::number(index + 1);
    if (y == u"キー")
        return strip->keyOf(index);
    return std::nullopt;
}

bool writeTab(const PropertyCall& c, const QString& entry, const QString& y, const PropertyValue& v)
{
    TabStrip* strip = tabs(c);
    const int index = namedEntry(c, entry, strip->count(), strip->bar()->currentIndex(), tabKey);
    if (index < 0)
        return true;
    if (y == u"選択") {
        // Only a true value selects; writing false leaves the selection as it is.
        if (v.isOn() || v.value == u"True")
            strip->bar()->setCurrentIndex(index);
    } else if (y == u"名前" || y == u"内容") {
        strip->bar()->setTabText(index, v.value);
    } else if (y == u"ヒント") {
        strip->bar()->setTabToolTip(index, v.value);
    } else if (y == u"情報") {
        strip->setTag(index, v.value);
    } else {
        return false;
    }
    return true;
}

// ---- slider

QSlider* slider(const PropertyCall& c) { return static_cast<QSlider*>(c.object); }

std::optional<int> sliderNumber(const PropertyCall& c, const PropertyValue& v)
{
    // Non-finite numbers and magnitudes beyond the int range, such as 3e9, are reported instead of
    // converted.
    if (!std::isfinite(v.number) || std::abs(v.number) > 2147483647.0) {
        reportError(c.e, msgtext::PropertyNumberTooLarge, IconError);
        return std::nullopt;
    }
    return int(std::nearbyint(v.number));
}

bool writeSliderNumber(const PropertyCall& c, const PropertyValue& v)
{
    const auto n = sliderNumber(c, v);
    if (!n)
        return true;
    QSlider* s = slider(c);
    // The two step sizes stay at least 1 and the tick interval at least 0.
    if (c.name == u"最大幅")
        s->setPageStep(std::max(*n, 1));
    else if (c.name == u"最小幅")
        s->setSingleStep(std::max(*n, 1));
    else if (c.name == u"最大値" || c.name == u"最高値")
        s->setMaximum(*n);
    else if (c.name == u"最小値" || c.name == u"最低値")
        s->setMinimum(*n);
    else if (c.name == u"目盛間隔")
        s->setTickInterval(std::max(*n, 0));
    else   // held within the range: above the maximum is the maximum
        s->setValue(std::clamp(*n, s->minimum(), s->maximum()));
    return true;
}
std::optional<QString> readSliderNumber(const PropertyCall& c)
{
    const QSlider* s = slider(c);
    if (c.name == u"最大幅")
        return QString::number(s->pageStep());
    if (c.name == u"最小幅")
        return QString::number(s->singleStep());
    if (c.name == u"最大値" || c.name == u"最高値")
        return QString::number(s->maximum());
    if (c.name == u"最小値" || c.name == u"最低値")
        return QString::number(s->minimum());
    if (c.name == u"目盛間隔")
        return QString::number(s->tickInterval());
    return QString::number(s->value());
}

// 0 below (right of) the groove, 1 above (left), 2 both sides, 3 none.
bool writeTickPlace(const PropertyCall& c, const PropertyValue& v)
{
    static const QSlider::TickPosition kTicks[] = {QSlider::TicksBelow, QSlider::TicksAbove, QSlider::TicksBothSides,
                                                   QSlider::NoTicks};
    // Only 0..3 are used; a fraction such as 2.5 is truncated to 2.
    if (v.number >= 0 && v.number <= 3)
        slider(c)->setTickPosition(kTicks[int(v.number)]);
    return true;
}

// ---- status bar

StatusBar* statusBar(const PropertyCall& c) { return static_cast<StatusBar*>(c.object); }

bool writePanelList(const PropertyCall& c, const PropertyValue& v)
{
    StatusBar* bar = statusBar(c);
    // Panels are replaced as a whole, like the tab list.
    bar->clearPanels();
    for (const QString& item : listItems(c.e, v))
        bar->addPanel(item);
    return true;
}
std::optional<QString> readPanelList(const PropertyCall& c)
{
    QStringList texts;
    for (int i = 0; i < statusBar(c)->count(); ++i)
        texts.append(statusBar(c)->textOf(i));
    return joinItems(texts);
}

std::optional<QString> readPanel(const PropertyCall& c, const QString& entry, const QString& y)
{
    StatusBar* bar = statusBar(c);
    // Panels have no selection and no keys, so only N番目 names one.
    const int index = namedEntry(c, entry, bar->count(), -1, nullptr);
    if (index < 0)
        return QString();
    QLabel* panel = bar->panel(index);
    if (y == u"内容")
        return bar->textOf(index);
    if (y == u"種類")
        return QString::number(bar->kindOf(index));
    if (y == u"幅")
        return QString::number(panel->width());
    if (y == u"最小幅")
        return QString::number(panel->minimumWidth());
    if (y == u"立体表示")
        return QString::number(panel->frameShadow() == QFrame::Sunken ? 1 : panel->frameShape() == QFrame::NoFrame ? 0 : 2);
    if (y == u"自動調整")
        return wordOf(bar->sizingOf(index), panelSizings());
    if (y == u"場所") {
        const Qt::Alignment h = panel->alignment() & Qt::AlignHorizontal_Mask;
        // Only the horizontal bits count; anything but centre or right reads as left.
        return wordOf(h == Qt::AlignHCenter ? 1 : h == Qt::AlignRight ? 2 : 0, panelPlaces());
    }
    return std::nullopt;
}

bool writePanel(const PropertyCall& c, const QString& entry, const QString& y, const PropertyValue& v)
{
    StatusBar* bar = statusBar(c);
    const int index = namedEntry(c, entry, bar->count(), -1, nullptr);
    if (index < 0)
        return true;
    QLabel* panel = bar->panel(index);
    // One number serves every property: it is held in 0..32767 and non-finite values become 0, so
    // −5 gives 0 and 1e9 gives 32767.
    const int n = std::isfinite(v.number) ? int(std::clamp(v.number, 0.0, 32767.0)) : 0;
    if (y == u"内容") {
        bar->setText(index, v.value);
    } else if (y == u"種類") {
        bar->setKind(index, n);
    } else if (y == u"幅") {
        // A fixed panel keeps the width through setFixedWidth, never below its minimum; other
        // panels are only resized.
        if (bar->sizingOf(index) == StatusBar::Fixed)
            panel->setFixedWidth(std::max(n, panel->minimumWidth()));
        else
            panel->resize(n, panel->height());
    } else if (y == u"最小幅") {
        panel->setMinimumWidth(n);
    } else if (y == u"立体表示") {
        // 0 removes the frame, 2 raises it and any other value sinks it.
        panel->setFrameShape(n == 0 ? QFrame::NoFrame : QFrame::Panel);
        panel->setFrameShadow(n == 2 ? QFrame::Raised : QFrame::Sunken);
    } else if (y == u"自動調整") {
        bar->setSizing(index, listIndex(v, panelSizings()));
    } else if (y == u"場所") {
        static const Qt::Alignment kPlaces[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const int place = listIndex(v, panelPlaces());
        if (place >= 0 && place <= 2)
            panel->setAlignment(kPlaces[place] | Qt::AlignVCenter);
    } else {
        return false;
    }
    return true;
}

} // namespace

// The comma-separated names of a row share one reader and one writer, which tell them apart by
// c.name where needed, as readInside and the slider functions do.
const PropertyRow kToolbarProperties[] = {
    {"場所", readToolbarPlace, writeToolbarPlace},
    {"見た目,スタイル", readToolbarLook, writeToolbarLook},
    {"文字配置", readCaptionPlace, writeCaptionPlace},
    {"境界線", readAppearance, writeAppearance},
    {"折り返し", readWraps, writeWraps},
    {"透明色", readToolbarMask, writeToolbarMask},
};
const PropertyRow kTabStripProperties[] = {
    {"選択内容,選択", readSelectedTab, writeSelectedTab},
    {"番号", readTabNumber, nullptr},
    {"配置", readTabPlacement, writeTabPlacement},
    {"見た目,スタイル", readTabLook, writeTabLook},
    {"中の縦,中の横,中の高さ,中の幅", readInside, nullptr},
    {"区切り線", readTabSeparators, writeTabSeparators},
    {"一覧", readTabList, writeTabList},
};
const PropertyRow kSliderProperties[] = {
    {"最大幅,最小幅,最大値,最高値,最小値,最低値,目盛間隔,数字", readSliderNumber, writeSliderNumber},
    {"目盛位置", nullptr, writeTickPlace},
};
const PropertyRow kStatusBarProperties[] = {
    {"一覧", readPanelList, writePanelList},
};

PropertyFamily toolbarProperties() { return kToolbarProperties; }
PropertyFamily tabStripProperties() { return kTabStripProperties; }
PropertyFamily sliderProperties() { return kSliderProperties; }
PropertyFamily statusBarProperties() { return kStatusBarProperties; }
EntryAccess toolbarEntries() { return {readButton, writeButton}; }
EntryAccess tabStripEntries() { return {readTab, writeTab}; }
EntryAccess statusBarEntries() { return {readPanel, writePanel}; }

} // namespace orv
