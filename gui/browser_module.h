// What the runtime asks of the web engine module (liborvbrowser.so). The
// module links Qt WebEngine; the runtime does not, and loads the module with
// QPluginLoader when a program makes its first browser, so that start-up and
// programs without a browser never pay for Chromium. Plain virtual classes
// and callbacks only: nothing here needs the runtime's own code in the module.
#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

namespace orv {

// One page view. The widget is a child of the parent given at creation and is
// deleted with it; the view lives exactly as long as its widget.
class BrowserView {
public:
    // What the page reports; each may be left empty.
    struct Events {
        std::function<void()> navigationRequested;
        std::function<void()> loadStarted;
        std::function<void(bool ok)> loadFinished;
        std::function<void(const QString&)> statusChanged;   // the hovered link
        std::function<void(const QString&)> titleChanged;
    };

    virtual ~BrowserView() = default;
    virtual QWidget* widget() = 0;
    virtual void setEvents(Events events) = 0;

    virtual void navigate(const QUrl& url) = 0;
    virtual QUrl address() const = 0;
    virtual QString title() const = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    // False when there is no page to go to.
    virtual bool back() = 0;
    virtual bool forward() = 0;
    // Offline, only local files (file:, about:, data:) are requested.
    virtual void setOffline(bool offline) = 0;
    virtual bool offline() const = 0;
    // Runs a script in the page; `done` gets its result as text, later,
    // unless the page goes away first.
    virtual void runScript(const QString& script, std::function<void(const QString&)> done) = 0;
};

class BrowserModule {
public:
    virtual ~BrowserModule() = default;
    virtual BrowserView* createView(QWidget* parent) = 0;
};

} // namespace orv

#define OrvBrowserModule_iid "org.orvane.orvrun.BrowserModule/1"
Q_DECLARE_INTERFACE(orv::BrowserModule, OrvBrowserModule_iid)
