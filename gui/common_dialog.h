// The settings and results of the common dialogs, one for the whole run; the
// program reaches them as the object 選択ウィンドウ. The dialogs themselves
// live with the other dialogs; this is only what they exchange.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace orv {

struct Engine;

class PellComdlg : public QObject {
    Q_OBJECT
public:
    explicit PellComdlg(QObject* parent = nullptr) : QObject(parent) { CustColors.fill(0xFFFFFF); }

    QString Filter;                       // "desc|pattern|…" as the program wrote it
    std::array<qint32, 16> CustColors;    // the colour dialog's custom colours (0x00BBGGRR)
    QString DialogTitle;
    qint32 Flags = 0;
    bool Cancel = false;
    QString FileName;                     // one path, or several as a list
    qint32 Color = 0;                     // 0x00BBGGRR
    QString FontName;
    float FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethrough = false;
    float MarginTop = 0, MarginLeft = 0, MarginBottom = 0, MarginRight = 0;   // millimetres
    qint32 mode = 0;
};

// The run's instance, made on first use.
PellComdlg& commonDialog(Engine& e);

// The property rows of 選択ウィンドウ.
bool isCommonDialog(const QObject* object);

// "テキスト|*.txt|すべて|*.*" as Qt name filters: "テキスト (*.txt)", "すべて (*)".
QStringList nameFilters(const QString& filter);

} // namespace orv
