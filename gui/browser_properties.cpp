// The properties of web browsers.
#include "gui/property_rows.h"

#include "gui/browser.h"

namespace orv {

namespace {

// Every row below reaches its object through this cast, so kBrowserProperties must only be used
// for objects that are Browser instances.
Browser* browser(const PropertyCall& c) { return static_cast<Browser*>(c.object); }

// Truth values read back as the words "True" and "False".
QString trueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

bool writeAddress(const PropertyCall& c, const PropertyValue& v)
{
    // The text goes unchanged to navigate, which decides whether it is a URL or a file path; the
    // write always reports success.
    browser(c)->navigate(v.value);
    return true;
}
std::optional<QString> readAddress(const PropertyCall& c) { return browser(c)->address(); }
std::optional<QString> readTitle(const PropertyCall& c) { return browser(c)->lastTitle(); }
std::optional<QString> readLoading(const PropertyCall& c) { return trueFalse(browser(c)->loading()); }
std::optional<QString> readStatus(const PropertyCall& c) { return browser(c)->lastStatus(); }
std::optional<QString> readSource(const PropertyCall& c) { return browser(c)->documentSource(); }
std::optional<QString> readText(const PropertyCall& c) { return browser(c)->documentText(); }

bool writeOffline(const PropertyCall& c, const PropertyValue& v)
{
    // Offline turns on for a true value or for the word "True" in any letter case, and turns off
    // for anything else.
    browser(c)->setOffline(v.isOn() || v.value.compare(u"True", Qt::CaseInsensitive) == 0);
    return true;
}
std::optional<QString> readOffline(const PropertyCall& c) { return trueFalse(browser(c)->offline()); }

} // namespace

// Rows with a null writer only read the page and never change it.
const PropertyRow kBrowserProperties[] = {
    {"アドレス", readAddress, writeAddress},
    {"タイトル", readTitle, nullptr},
    {"状態", readLoading, nullptr},
    {"状況", readStatus, nullptr},
    {"ソース", readSource, nullptr},
    {"内容", readText, nullptr},
    {"オフライン", readOffline, writeOffline},
};

PropertyFamily browserProperties() { return kBrowserProperties; }

} // namespace orv
