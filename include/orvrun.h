/* The Orvane engine for programs written in other languages: a plain C
 * interface over the engine class. Texts are UTF-8; texts returned by the
 * engine are owned by the caller and released with orv_free. One engine
 * serves the whole process; every handle drives it. */
#ifndef ORVRUN_H
#define ORVRUN_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct orv_engine orv_engine;

/* Events of the running program. Each may be NULL. */
typedef struct orv_callbacks {
    /* A notification or a statement addressed to the host ("報告", "エラー",
       "中断", or a verb of "呼び出し元"): return nonzero to refuse it. */
    int (*command)(void* user, const char* word, const char* argument);
    /* A question ("エラー": the button as a number; a property of
       "呼び出し元"): return a text allocated with malloc, or NULL. */
    char* (*query)(void* user, const char* what);
    /* A message box of the program: return the button (1 OK, 2 Cancel,
       6 Yes, 7 No, ...). When NULL, boxes take their default button. */
    int (*message)(void* user, const char* text, int style, const char* title);
    void* user;
} orv_callbacks;

orv_engine* orv_create(void);
void orv_destroy(orv_engine* engine);
void orv_set_callbacks(orv_engine* engine, const orv_callbacks* callbacks);
/* Editor mode: errors and reports go to the callbacks. */
void orv_set_editor(orv_engine* engine, int editor);

void orv_run(orv_engine* engine, const char* program, const char* file_name);
/* 0 when the file cannot be read. */
int orv_run_file(orv_engine* engine, const char* path);
void orv_run_line(orv_engine* engine, const char* line);
void orv_stop(orv_engine* engine);
/* Pauses a running program, or resumes a paused one. */
void orv_pause(orv_engine* engine);
/* Resumes a paused program for one line: the run pauses again ("中断")
   before the next line it runs. Does nothing unless the run is paused. */
void orv_step(orv_engine* engine);
/* 0 running, 1 idle, 2 paused, 3 stopped after an error. */
int orv_status(orv_engine* engine);
/* Lines (counted from 0) before which the run pauses. */
void orv_set_breakpoints(orv_engine* engine, const int* flags, int count);

char* orv_evaluate(orv_engine* engine, const char* text);
char* orv_get_set_info(orv_engine* engine, const char* kind, const char* content);
/* 1: every global variable as "◆name\r\nvalue\r\n"; 3: variable names. */
char* orv_variables(orv_engine* engine, int flag);
int orv_error_line(orv_engine* engine);
char* orv_error_word(orv_engine* engine);
void orv_free(char* text);

#ifdef __cplusplus
}
#endif

#endif
