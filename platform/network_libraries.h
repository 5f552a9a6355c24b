// libcurl and libarchive, opened when a program first transfers or packs
// something (see lazy_library.h), and called through this table.
#pragma once

// The type checks of curl_easy_setopt are macros that a call through a
// pointer cannot go through.
#define CURL_DISABLE_TYPECHECK
#include <archive.h>
#include <archive_entry.h>
#include <curl/curl.h>

#include <QString>

namespace orv {

#define ORV_NETWORK_FUNCTIONS(X) \
    X(curl, curl_easy_cleanup) X(curl, curl_easy_getinfo) X(curl, curl_easy_init) X(curl, curl_easy_setopt) \
    X(curl, curl_easy_strerror) X(curl, curl_global_init) X(curl, curl_multi_add_handle) \
    X(curl, curl_multi_cleanup) X(curl, curl_multi_info_read) X(curl, curl_multi_init) \
    X(curl, curl_multi_perform) X(curl, curl_multi_poll) X(curl, curl_multi_remove_handle) \
    X(curl, curl_multi_wakeup) X(curl, curl_slist_append) X(curl, curl_slist_free_all) \
    X(archive, archive_entry_copy_stat) X(archive, archive_entry_filetype) \
    X(archive, archive_entry_hardlink_utf8) X(archive, archive_entry_is_encrypted) \
    X(archive, archive_entry_new) X(archive, archive_entry_pathname) X(archive, archive_entry_pathname_utf8) \
    X(archive, archive_entry_perm) X(archive, archive_entry_set_gid) X(archive, archive_entry_set_hardlink) \
    X(archive, archive_entry_set_pathname) X(archive, archive_entry_set_pathname_utf8) \
    X(archive, archive_entry_set_perm) X(archive, archive_entry_set_size) \
    X(archive, archive_entry_set_symlink) X(archive, archive_entry_set_uid) \
    X(archive, archive_entry_symlink_utf8) X(archive, archive_errno) X(archive, archive_error_string) \
    X(archive, archive_filter_bytes) X(archive, archive_read_data_block) X(archive, archive_read_new) \
    X(archive, archive_read_next_header) X(archive, archive_read_open_filename) \
    X(archive, archive_read_set_options) X(archive, archive_read_support_filter_all) \
    X(archive, archive_read_support_format_all) X(archive, archive_write_add_filter_bzip2) \
    X(archive, archive_write_add_filter_compress) X(archive, archive_write_add_filter_gzip) \
    X(archive, archive_write_add_filter_xz) X(archive, archive_write_close) X(archive, archive_write_data) \
    X(archive, archive_write_data_block) X(archive, archive_write_disk_new) \
    X(archive, archive_write_disk_set_options) X(archive, archive_write_finish_entry) \
    X(archive, archive_write_header) X(archive, archive_write_new) X(archive, archive_write_open2) \
    X(archive, archive_write_set_bytes_in_last_block) X(archive, archive_write_set_format_7zip) \
    X(archive, archive_write_set_format_option) X(archive, archive_write_set_format_pax_restricted) \
    X(archive, archive_write_set_format_zip) X(archive, archive_read_free) X(archive, archive_write_free) \
    X(archive, archive_entry_free)

struct NetworkLibraries {
#define ORV_NETWORK_POINTER(library, function) decltype(&::function) function = nullptr;
    ORV_NETWORK_FUNCTIONS(ORV_NETWORK_POINTER)
#undef ORV_NETWORK_POINTER
};

// Loaded on the first call; null, with the reason, when one is missing.
const NetworkLibraries* networkLibraries(QString* reason = nullptr);
// For code that runs only once they loaded.
inline const NetworkLibraries& netlib()
{
    return *networkLibraries();
}

} // namespace orv
