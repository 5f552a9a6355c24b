// The web engine module: page views on Qt WebEngine for the runtime's browser
// objects. Loaded by gui/browser.cpp when a program makes its first browser;
// it uses Qt alone, none of the runtime's code.
#include "gui/browser_module.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace orv {

namespace {

// Offline, every request but those for local content is refused.
class OfflineGate final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    bool offline = false;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!offline)
            return;
        const QString scheme = info.requestUrl().scheme();
        const bool local = scheme == u"file" || scheme == u"about" || scheme == u"data" || scheme == u"blob";
        if (!local)
            info.block(true);
    }
};

// Every report reaches the runtime through the event queue, in the order the
// engine made them: a program's event procedure may open dialogs, which must
// not nest inside the engine's own calls.
template <typename Report>
void post(QObject* context, Report report)
{
    QMetaObject::invokeMethod(context, std::move(report), Qt::QueuedConnection);
}

class Page final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void()> navigationRequested;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame)
            post(this, [this] {
                if (navigationRequested)
                    navigationRequested();
            });
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    // A page's console is not the program's: it stays out of the run's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

class WebView final : public QWebEngineView, public BrowserView {
public:
    explicit WebView(QWidget* parent) : QWebEngineView(parent)
    {
        // The page is made before the gate, so it goes first when the view's
        // children are deleted and never sees a deleted gate.
        page_ = new Page(this);
        gate_ = new OfflineGate(this);
        page_->setUrlRequestInterceptor(gate_);
        setPage(page_);
        // Queued connections: in the page's order, after the navigation report.
        connect(page_, &QWebEnginePage::loadStarted, this, [this] {
            if (events_.loadStarted)
                events_.loadStarted();
        }, Qt::QueuedConnection);
        connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (events_.loadFinished)
                events_.loadFinished(ok);
        }, Qt::QueuedConnection);
        connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
            if (events_.statusChanged)
                events_.statusChanged(link);
        }, Qt::QueuedConnection);
        connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            if (events_.titleChanged)
                events_.titleChanged(title);
        }, Qt::QueuedConnection);
    }

    QWidget* widget() override { return this; }
    void setEvents(Events events) override
    {
        events_ = std::move(events);
        page_->navigationRequested = events_.navigationRequested;
    }
    void navigate(const QUrl& url) override { page_->setUrl(url); }
    QUrl address() const override { return page_->url(); }
    QString title() const override { return page_->title(); }
    void stop() override { page_->triggerAction(QWebEnginePage::Stop); }
    void reload() override { page_->triggerAction(QWebEnginePage::ReloadAndBypassCache); }
    bool back() override
    {
        if (!page_->history()->canGoBack())
            return false;
        page_->triggerAction(QWebEnginePage::Back);
        return true;
    }
    bool forward() override
    {
        if (!page_->history()->canGoForward())
            return false;
        page_->triggerAction(QWebEnginePage::Forward);
        return true;
    }
    void setOffline(bool offline) override { gate_->offline = offline; }
    bool offline() const override { return gate_->offline; }
    void runScript(const QString& script, std::function<void(const QString&)> done) override
    {
        page_->runJavaScript(script, 0, [done = std::move(done)](const QVariant& result) { done(result.toString()); });
    }

private:
    Page* page_;
    OfflineGate* gate_;
    Events events_;
};

} // namespace

class WebEngineModule final : public QObject, public BrowserModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrvBrowserModule_iid)
    Q_INTERFACES(orv::BrowserModule)

public:
    BrowserView* createView(QWidget* parent) override { return new WebView(parent); }
};

} // namespace orv

#include "web_engine_module.moc"
