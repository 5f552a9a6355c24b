// OrvExtra: the example plug-in that comes with the runtime, built against
// include/orvrun_plugin.h alone. Classes:
//   InfoCPU     GetData 名前, 数
//   InfoMemory  GetData 全体, 空き (bytes)
//   File        SetData ファイル名; GetData ファイル名, サイズ, 存在, 更新日時;
//               RunCmd 調べ (reads the file's facts again);
//               RunFunc 拡張子（path） and サイズ（path）
#include "include/orvrun_plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers go back to the host as malloc'd copies that include the terminating NUL; a failed
// allocation yields a null answer.
char* answerText(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The value of a "Key: value" line of a /proc file.
std::string procValue(const char* file, const char* key)
{
    std::string found;
    if (FILE* f = std::fopen(file, "r")) {
        char line[512];
        const size_t n = std::strlen(key);
        // Lines are matched by prefix and the first match wins, so a key also matches a longer key
        // that begins with it.
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, key, n) != 0)
                continue;
            const char* colon = std::strchr(line, ':');
            if (!colon)
                continue;
            found = colon + 1;
            // Blanks around the value are trimmed; a value of only blanks becomes empty, because
            // find_first_not_of gives npos and erase(0, npos) clears the string.
            found.erase(0, found.find_first_not_of(" \t"));
            found.erase(found.find_last_not_of(" \t\n") + 1);
            break;
        }
        std::fclose(f);
    }
    // An unreadable file or a missing key gives an empty text.
    return found;
}

// Each object the host creates gets one of these, whatever its class; only File uses file, facts
// and exists.
struct Object {
    const orv_host* host;
    std::string name;   // オブジェクト名
    std::string file;   // File only
    struct stat facts {};
    bool exists = false;
    // facts is meaningful only while exists is true. The file is examined when its name is set and
    // on 調べ, not on each read.
    void look() { exists = !file.empty() && stat(file.c_str(), &facts) == 0; }
};

void* create(const orv_host* host) { return new Object{host, {}, {}}; }
void destroy(void* object) { delete static_cast<Object*>(object); }

orv_result setName(Object* o, const char* item, const char* value)
{
    // Every class accepts オブジェクト名; any other item is answered as not handled.
    if (!is(item, "オブジェクト名"))
        return ORV_NOT_HANDLED;
    o->name = value;
    return ORV_HANDLED;
}

// The numeric and trailing text arguments are ignored; only the text value is stored.
orv_result setCommon(void* object, const char* item, const char* value, double, const char*)
{
    return setName(static_cast<Object*>(object), item, value);
}

orv_result getCpu(void*, const char* item, char** answer)
{
    if (is(item, "名前"))
        *answer = answerText(procValue("/proc/cpuinfo", "model name"));
    else if (is(item, "数"))
        *answer = answerText(std::to_string(sysconf(_SC_NPROCESSORS_ONLN)));
    else
        return ORV_NOT_HANDLED;
    return ORV_HANDLED;
}

orv_result getMemory(void*, const char* item, char** answer)
{
    const char* key = is(item, "全体") ? "MemTotal" : is(item, "空き") ? "MemAvailable" : nullptr;
    if (!key)
        return ORV_NOT_HANDLED;
    *answer = answerText(std::to_string(std::strtoll(procValue("/proc/meminfo", key).c_str(), nullptr, 10) * 1024));
    return ORV_HANDLED;
}

orv_result setFile(void* object, const char* item, const char* value, double, const char*)
{
    Object* o = static_cast<Object*>(object);
    // Items other than the file name fall through to the name setter shared by all classes.
    if (!is(item, "ファイル名"))
        return setName(o, item, value);
    o->file = value;
    o->look();
    return ORV_HANDLED;
}

orv_result getFile(void* object, const char* item, char** answer)
{
    Object* o = static_cast<Object*>(object);
    if (is(item, "ファイル名")) {
        *answer = answerText(o->file);
    } else if (is(item, "存在")) {
        *answer = answerText(o->exists ? "1" : "0");
    } else if (is(item, "サイズ")) {
        *answer = answerText(o->exists ? std::to_string(o->facts.st_size) : std::string());
    } else if (is(item, "更新日時")) {
        char text[32] = "";
        struct tm local {};
        // The modification time is written in local time as YYYY/MM/DD HH:MM:SS; an absent file or
        // a failed conversion answers empty text.
        if (o->exists && localtime_r(&o->facts.st_mtime, &local))
            std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
        *answer = answerText(text);
    } else {
        return ORV_NOT_HANDLED;
    }
    return ORV_HANDLED;
}

orv_result runFile(void* object, const char* verb, const char*)
{
    if (!is(verb, "調べ"))
        return ORV_NOT_HANDLED;
    static_cast<Object*>(object)->look();
    return ORV_HANDLED;
}

orv_result fileFunction(void*, const char* name, const char* arguments, char** answer)
{
    if (is(name, "拡張子")) {
        // The dot is searched only after the last slash, so a/b.c/d gives empty text and x.tar.gz
        // gives gz.
        const char* slash = std::strrchr(arguments, '/');
        const char* dot = std::strrchr(slash ? slash : arguments, '.');
        *answer = answerText(dot ? dot + 1 : "");
    } else if (is(name, "サイズ")) {
        // Unlike the object's サイズ, the function examines the path afresh on each call.
        struct stat facts {};
        *answer = answerText(stat(arguments, &facts) == 0 ? std::to_string(facts.st_size) : std::string());
    } else {
        return ORV_NOT_HANDLED;
    }
    return ORV_HANDLED;
}

// Null slots mark callbacks a class does not provide; only File fills the slots that take runFile
// and fileFunction.
const orv_class kCpu = {ORVRUN_PLUGIN_VERSION, create, destroy, setCommon, nullptr, nullptr, getCpu, nullptr, nullptr,
                        nullptr};
const orv_class kMemory = {ORVRUN_PLUGIN_VERSION, create, destroy, setCommon, nullptr, nullptr, getMemory,
                           nullptr, nullptr, nullptr};
const orv_class kFile = {ORVRUN_PLUGIN_VERSION, create, destroy, setFile, runFile, fileFunction, getFile,
                         nullptr, nullptr, nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) const orv_class* orvrun_plugin_class(int host_version,
                                                                                       const char* class_name)
{
    // A host with another plug-in version gets no class at all, and so does a null class name.
    if (host_version != ORVRUN_PLUGIN_VERSION || !class_name)
        return nullptr;
    if (is(class_name, "InfoCPU"))
        return &kCpu;
    if (is(class_name, "InfoMemory"))
        return &kMemory;
    if (is(class_name, "File"))
        return &kFile;
    // An unknown class name answers nullptr.
    return nullptr;
}
