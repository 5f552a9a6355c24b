/*
 * Connects a control's own signals to run, picking the kind by qobject_cast in a fixed order, so
 * the first matching kind wins. Each signal is bound to a lambda that passes a fixed suffix, or
 * one built from a button or tab number, to the shared sink, and context ties every connection's
 * lifetime to that object. Some signals call run twice in a row with two suffixes, which are then
 * handled in that order.
 */
#include "gui/bar_events.h"

#include "gui/bars.h"
#include "gui/browser.h"
#include "gui/grid.h"

#include <QScrollBar>
#include <QSlider>

namespace orv {

bool connectBarEvents(QObject* control, QObject* context, const std::function<void(const QString&)>& run)
{
    if (auto* grid = qobject_cast<Grid*>(control)) {
        // Each lambda captures run by value, so it stays callable after this function returns.
        QObject::connect(grid, &Grid::cellLeft, context, [run] { run(QStringLiteral("のセルを移動前")); });
        QObject::connect(grid, &Grid::cellEntered, context, [run] { run(QStringLiteral("のセルを移動")); });
        QObject::connect(grid, &QTableWidget::itemSelectionChanged, context, [run] { run(QStringLiteral("が変化")); });
        // Both scroll bars report with the same suffix.
        for (QScrollBar* bar : {grid->horizontalScrollBar(), grid->verticalScrollBar()})
            QObject::connect(bar, &QScrollBar::valueChanged, context, [run] { run(QStringLiteral("を移動")); });
        return true;
    }
    if (auto* bar = qobject_cast<ToolBar*>(control)) {
        QObject::connect(bar, &ToolBar::buttonClicked, context, [run](int number) {
            run(u'の' + QString::number(number) + QStringLiteral("番目のボタンをクリック"));
        });
        return true;
    }
    if (auto* strip = qobject_cast<TabStrip*>(control)) {
        QObject::connect(strip, &TabStrip::tabClicked, context, [run](int number) {
            // A tab click runs the numbered event first and then the plain click.
            run(u'の' + QString::number(number) + QStringLiteral("番目のタブをクリック"));
            run(QStringLiteral("をクリック"));
        });
        return true;
    }
    if (auto* slider = qobject_cast<QSlider*>(control)) {
        QObject::connect(slider, &QSlider::sliderMoved, context, [run] { run(QStringLiteral("を移動")); });
        // Every value change, whether from dragging or from code, raises two suffixes in turn.
        QObject::connect(slider, &QSlider::valueChanged, context, [run] {
            run(QStringLiteral("が変化"));
            run(QStringLiteral("が変化した"));
        });
        return true;
    }
    if (auto* browser = qobject_cast<Browser*>(control)) {
        QObject::connect(browser, &Browser::navigationRequested, context, [run] { run(QStringLiteral("のページ表示開始")); });
        QObject::connect(browser, &Browser::loadStarted, context, [run] { run(QStringLiteral("のダウンロード開始")); });
        QObject::connect(browser, &Browser::loadFinished, context, [run] { run(QStringLiteral("のダウンロード完了")); });
        QObject::connect(browser, &Browser::statusChanged, context, [run] { run(QStringLiteral("の状況が変わる")); });
        QObject::connect(browser, &Browser::titleChanged, context, [run] { run(QStringLiteral("のタイトル変更")); });
        return true;
    }
    return false;
}

} // namespace orv
