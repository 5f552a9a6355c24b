// The toolbar (ツールバー), the tab strip (タブ) and the status bar
// (ステータスバー): rows of buttons, tabs and panels that a program addresses
// by number from 1, or by key where they have one.
#pragma once

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

class QTabBar;
class QTimer;

namespace orv {

class ImageList;

// Buttons and separators in a row that wraps to further rows when asked.
class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent);

    int count() const { return int(items_.size()); }
    // A button by its index from 0; null for a separator or none.
    QToolButton* button(int index) const;
    bool isSeparator(int index) const;
    // The index of the button with that key, -1 for none.
    int indexOfKey(const QString& key) const;
    QString keyOf(int index) const;
    // A button with the caption; its key is the caption when no other button
    // has it. "-" adds a separator, which has no key.
    void addButton(const QString& caption, const QIcon& icon, int image);
    void clearButtons();

    ImageList* images() const { return images_; }
    ImageList* ensureImages();

    bool wraps() const { return wraps_; }
    void setWraps(bool wraps);
    // 見た目: 0 buttons, 1 flat; 文字配置: 0 below the image, 1 beside it.
    int look() const { return look_; }
    void setLook(int look);
    int captionPlace() const { return captionPlace_; }
    void setCaptionPlace(int place);

Q_SIGNALS:
    void buttonClicked(int number);   // from 1

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void styleButton(QToolButton* button) const;

    QList<QWidget*> items_;
    ImageList* images_ = nullptr;
    bool wraps_ = false;
    int look_ = 0;
    int captionPlace_ = 0;
};

// Tabs only: programs place their own objects over the strip's inside.
class TabStrip : public QFrame {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent);

    QTabBar* bar() const { return bar_; }
    int count() const;
    // A tab with the caption as its key when no other tab has it.
    void addTab(const QString& caption);
    void clearTabs();
    int indexOfKey(const QString& key) const;
    QString keyOf(int index) const;
    QString tagOf(int index) const;
    void setTag(int index, const QString& tag);

    // 配置: 0 top, 1 bottom, 2 left, 3 right.
    int placement() const { return placement_; }
    void setPlacement(int placement);
    int look() const { return look_; }
    void setLook(int look);
    bool separators() const { return separators_; }
    void setSeparators(bool on) { separators_ = on; }
    // The inside, below (beside) the tabs, in the strip's parent's coordinates.
    QRect inside() const;

Q_SIGNALS:
    void tabClicked(int number);   // from 1

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QTabBar* bar_;
    QStringList keys_;
    QStringList tags_;
    int placement_ = 0;
    int look_ = 0;
    bool separators_ = false;
};

// Panels of text or of a key state, the time or the date.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent);

    enum Kind { Text, CapsLock, NumLock, Insert, ScrollLock, Time, Date, KanaLock };
    enum Sizing { Fixed, Spring, Contents };

    int count() const { return int(panels_.size()); }
    QLabel* panel(int index) const { return panels_.value(index); }
    QLabel* addPanel(const QString& text, int kind = Text);
    void clearPanels();

    int kindOf(int index) const;
    void setKind(int index, int kind);
    int sizingOf(int index) const;
    void setSizing(int index, int sizing);
    QString textOf(int index) const;
    void setText(int index, const QString& text);
    // The insert state that the Insert key toggles; on at first.
    void toggleInsert() { insert_ = !insert_; refresh(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void reinsert(int index);

    QList<QLabel*> panels_;
    QTimer* clock_;
    bool insert_ = true;
    bool caps_ = false;
    bool num_ = false;
    bool scroll_ = false;
};

// The panel kinds that 追加 makes for these words, else Text.
int panelKindOfWord(const QString& word);

} // namespace orv
