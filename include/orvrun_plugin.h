/* Plug-ins of Orvane Runner: shared libraries that add objects to programs.
 *
 * A program names a plug-in by a dotted identifier "Library.Class". The
 * runtime opens "Library.so" (from the program's folder, then from plugins/
 * under its data root) and asks its one exported entry,
 * orvrun_plugin_class(), for the class named after the first ".". The
 * answer is a table of functions the runtime calls on the user-interface
 * thread only.
 *
 * Texts are UTF-8 and NUL-ended. Texts handed to a function belong to the
 * caller and are valid only during the call. Texts a function hands back
 * through a `char** answer` are allocated with malloc() by the one that
 * answers and released with free() by the one that asked.
 *
 * "Not handled" and "no such item" are result codes, never texts. */
#ifndef ORVRUN_PLUGIN_H
#define ORVRUN_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a table below changes shape; the runtime refuses a
   plug-in built against another version. */
#define ORVRUN_PLUGIN_VERSION 2
#define ORVRUN_PLUGIN_ENTRY "orvrun_plugin_class"

typedef enum orv_result {
    ORV_HANDLED = 0,      /* done */
    ORV_NOT_HANDLED = 1,  /* not this plug-in's word or item: the runtime goes on
                             with its own vocabulary, or reports "no such item" */
    ORV_FAILED = 2        /* the plug-in tried and failed; it reported why */
} orv_result;

/* What the runtime offers a plug-in object. Calls from any thread but the
   one that called the plug-in are refused (they answer 0 or NULL). */
typedef struct orv_host {
    int version; /* ORVRUN_PLUGIN_VERSION */
    void* context;
    /* Runs one line of the language inside the running program; the
       statement that called the plug-in is left as it was. 0 if refused. */
    int (*run_line)(void* context, const char* line);
    /* The value of an expression (malloc'd), or NULL if refused. */
    char* (*evaluate)(void* context, const char* expression);
    /* Engine settings and state by kind; "引数" followed by a particle
       (for example "引数で") answers the statement's argument of that
       particle. Malloc'd, or NULL. */
    char* (*get_set_info)(void* context, const char* kind, const char* content);
    /* Reports an error in the runtime's own style; `detail` may be NULL. */
    void (*report_error)(void* context, const char* message, const char* detail);
} orv_host;

typedef struct orv_class {
    int version; /* ORVRUN_PLUGIN_VERSION */
    /* A new object; `host` stays valid until destroy. NULL on failure. */
    void* (*create)(const orv_host* host);
    void (*destroy)(void* object);
    /* An item written: its value as text, as a number, and as written. */
    orv_result (*set_data)(void* object, const char* item, const char* value, double number,
                           const char* plain);
    /* A statement addressed to the object: its verb and the rest. */
    orv_result (*run_cmd)(void* object, const char* verb, const char* rest);
    /* A function of the object: its name and its argument text. */
    orv_result (*run_func)(void* object, const char* name, const char* arguments, char** answer);
    /* An item read. */
    orv_result (*get_data)(void* object, const char* item, char** answer);
    /* Controls only, else NULL: put the control into `parent` (a QWidget*
       of the runtime's Qt), then refresh after a change of its host (its
       size, place, or an item or word the control handled). The control's
       widget belongs to `parent` and may be deleted with it before destroy
       is called: keep it by QPointer. */
    void (*attach)(void* object, void* parent);
    void (*refresh)(void* object);
    /* Controls only, else NULL: the control's own widget (a QWidget*), or
       NULL when it has none yet. Its window handle is the object's ハンドル. */
    void* (*widget)(void* object);
} orv_class;

/* The entry every plug-in exports: the table of `class_name`, or NULL when
   the library has no such class. `host_version` is the runtime's
   ORVRUN_PLUGIN_VERSION. */
typedef const orv_class* (*orv_plugin_entry)(int host_version, const char* class_name);
const orv_class* orvrun_plugin_class(int host_version, const char* class_name);

#ifdef __cplusplus
}
#endif

#endif /* ORVRUN_PLUGIN_H */
