#include "gui/browser.h"

#include "engine/text_helpers.h"
#include "gui/browser_module.h"
#include "platform/key_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPluginLoader>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include <unistd.h>

namespace orv {

namespace {

constexpr int kScriptWaitMs = 5000;
constexpr char kModuleFile[] = "liborvbrowser.so";

// Beside the executable (installed, or orvrun in the build tree); a test
// executable one folder down in the build tree finds the build's module.
QStringList moduleCandidates()
{
    const QDir here(QCoreApplication::applicationDirPath());
    QStringList files = {here.filePath(QLatin1String(kModuleFile))};
    if (QFileInfo::exists(here.filePath(QStringLiteral("../CMakeCache.txt"))))
        files.append(QDir::cleanPath(here.filePath(QStringLiteral("../")) + u'/' + QLatin1String(kModuleFile)));
    return files;
}

// The engine's start-up notices (its settings dump, the sandbox and graphics
// choices made above) would land among a console program's own output.
QtMessageHandler nextHandler = nullptr;

void quietEngineNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool notice = (type == QtInfoMsg && qstrcmp(context.category, "qt.webenginecontext") == 0) ||
                        message.trimmed() == u"Sandboxing disabled by user." ||
                        message.trimmed() == u"No suitable graphics backend found";
    if (!notice)
        nextHandler(type, context, message);   // Qt's own when none was installed
}

// Chromium reads these when its first page is made. As root its sandbox
// cannot start, and off screen there is no GPU to draw with.
void prepareChromium()
{
    nextHandler = qInstallMessageHandler(quietEngineNotices);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (QGuiApplication::platformName() == u"offscreen") {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--disable-gpu");
    }
}

// Loaded once and kept for the life of the process: Chromium cannot be
// unloaded and started again.
BrowserModule* webEngineModule(QString* problem)
{
    static BrowserModule* module = nullptr;
    static QString failure;
    if (module || !failure.isEmpty()) {
        *problem = failure;
        return module;
    }
    prepareChromium();
    for (const QString& file : moduleCandidates()) {
        if (!QFileInfo::exists(file))
            continue;
        auto* loader = new QPluginLoader(file);
        module = qobject_cast<BrowserModule*>(loader->instance());
        if (module)
            return module;
        failure = loader->errorString();
        delete loader;
        break;
    }
    if (failure.isEmpty())
        failure = QStringLiteral("%1 がありません").arg(QLatin1String(kModuleFile));
    *problem = failure;
    return nullptr;
}

QString pageOrBlank(const std::optional<QString>& setting)
{
    return setting && !trimBlanks(*setting).isEmpty() ? *setting : QStringLiteral("about:blank");
}

} // namespace

QUrl browserAddress(const QString& address)
{
    const QString text = trimBlanks(address);
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    // Two letters at least, so that a drive letter (C:\) is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch())
        return QUrl(text);
    if (text.startsWith(u"www.", Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + text);
    return QUrl::fromLocalFile(QFileInfo(toLocalPath(text)).absoluteFilePath());
}

Browser* Browser::make(QWidget* parent, QString* problem)
{
    BrowserModule* module = webEngineModule(problem);
    return module ? new Browser(parent, module) : nullptr;
}

Browser::Browser(QWidget* parent, BrowserModule* module) : QWidget(parent)
{
    view_ = module->createView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_->widget());

    BrowserView::Events events;
    events.navigationRequested = [this] { Q_EMIT navigationRequested(); };
    events.loadStarted = [this] {
        loading_ = true;
        Q_EMIT loadStarted();
    };
    events.loadFinished = [this](bool) {
        loading_ = false;
        Q_EMIT loadFinished();
    };
    events.statusChanged = [this](const QString& text) {
        if (text == lastStatus_)
            return;
        lastStatus_ = text;
        Q_EMIT statusChanged();
    };
    events.titleChanged = [this](const QString& title) {
        if (title == lastTitle_)
            return;
        lastTitle_ = title;
        Q_EMIT titleChanged();
    };
    view_->setEvents(std::move(events));
}

// The page may still report while it is torn down, when this object is no
// longer one.
Browser::~Browser()
{
    view_->setEvents({});
}

void Browser::navigate(const QString& address)
{
    // Loading from the request on, so that a program waiting for the load's
    // end never sees it over before it began.
    loading_ = true;
    view_->navigate(browserAddress(address));
}

QString Browser::address() const
{
    return view_->address().toString(QUrl::PreferLocalFile);
}

QString Browser::answerOf(const QString& script)
{
    struct Wait {
        std::optional<QString> answer;
        QEventLoop* loop = nullptr;
    };
    auto wait = std::make_shared<Wait>();
    view_->runScript(script, [wait](const QString& answer) {
        wait->answer = answer;
        if (wait->loop)
            wait->loop->quit();
    });
    if (!wait->answer) {
        QEventLoop loop;
        wait->loop = &loop;
        QTimer::singleShot(kScriptWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        wait->loop = nullptr;
    }
    return wait->answer.value_or(QString());
}

QString Browser::documentSource()
{
    return answerOf(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"));
}

QString Browser::documentText()
{
    return answerOf(QStringLiteral("document.documentElement ? document.documentElement.innerText : ''"));
}

void Browser::setOffline(bool offline) { view_->setOffline(offline); }
bool Browser::offline() const { return view_->offline(); }
void Browser::stop()
{
    loading_ = false;
    view_->stop();
}
void Browser::back()
{
    if (view_->back())
        loading_ = true;
}

void Browser::forward()
{
    if (view_->forward())
        loading_ = true;
}

void Browser::reload()
{
    if (!view_->address().isEmpty())   // a view that never loaded has nothing to reload
        loading_ = true;
    view_->reload();
}

void Browser::goToSetting(const QString& name)
{
    navigate(pageOrBlank(KeyStore().value(QStringLiteral("Orvrun\\Browser"), name)));
}

void Browser::goHome() { goToSetting(QStringLiteral("HomePage")); }
void Browser::goSearch() { goToSetting(QStringLiteral("SearchPage")); }

} // namespace orv
