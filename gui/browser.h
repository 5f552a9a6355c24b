// The web browser (ブラウザ): a page view of the web engine module, which is
// loaded when the first browser is made, and what a program reads of it.
// Home and search pages come from the settings store (key "Orvrun\Browser",
// values "HomePage" and "SearchPage"), about:blank when not set.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

namespace orv {

class BrowserModule;
class BrowserView;

class Browser : public QWidget {
    Q_OBJECT
public:
    // A browser on the parent; null, with the reason in `problem`, when the
    // web engine module cannot be loaded.
    static Browser* make(QWidget* parent, QString* problem);
    ~Browser() override;

    // A URL, or a file path with either separator (relative to the current
    // folder); "www." without a scheme is a web address.
    void navigate(const QString& address);
    QString address() const;
    // The title and status text last reported, as the change events saw them.
    QString lastTitle() const { return lastTitle_; }
    QString lastStatus() const { return lastStatus_; }
    // From a navigation (or the page's own load start) to the load's end.
    bool loading() const { return loading_; }
    // The document's markup and text; empty when the page does not answer
    // within a few seconds.
    QString documentSource();
    QString documentText();
    void setOffline(bool offline);
    bool offline() const;

    void stop();
    void reload();
    void back();
    void forward();
    void goHome();
    void goSearch();

Q_SIGNALS:
    void navigationRequested();
    void loadStarted();
    void loadFinished();
    void statusChanged();
    void titleChanged();

private:
    Browser(QWidget* parent, BrowserModule* module);
    QString answerOf(const QString& script);
    void goToSetting(const QString& name);

    BrowserView* view_;
    QString lastTitle_;
    QString lastStatus_;
    bool loading_ = false;
};

// What the browser makes of an address written by a program.
QUrl browserAddress(const QString& address);

} // namespace orv
