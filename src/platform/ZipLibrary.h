#pragma once

#include <QString>

#include <zip.h>

// The ZIP library, loaded the first time an archive is opened. Few runs
// touch an archive, and the library brings a cryptography library with it
// whose loading and relocation every start of the program paid: a chart or
// report run spent several milliseconds on it before its first line.
//
// Guarantees:
//   * Get() loads the library once (safely from any thread) and gives the
//     same table of its functions every time; null when the library or one
//     of the functions is missing, with the loader's message in LoadError().
//   * The functions are the library's own, with the signatures of the
//     header the program was built with.
struct ZipLibrary
{
    decltype(&::zip_close) close;
    decltype(&::zip_discard) discard;
    decltype(&::zip_error_code_zip) error_code_zip;
    decltype(&::zip_error_fini) error_fini;
    decltype(&::zip_error_init) error_init;
    decltype(&::zip_error_init_with_code) error_init_with_code;
    decltype(&::zip_error_set) error_set;
    decltype(&::zip_error_strerror) error_strerror;
    decltype(&::zip_error_to_data) error_to_data;
    decltype(&::zip_fclose) fclose;
    decltype(&::zip_file_add) file_add;
    decltype(&::zip_file_get_error) file_get_error;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
    decltype(&::zip_file_set_external_attributes) file_set_external_attributes;
    decltype(&::zip_file_set_mtime) file_set_mtime;
    decltype(&::zip_fopen_index) fopen_index;
    decltype(&::zip_fread) fread;
    decltype(&::zip_get_error) get_error;
    decltype(&::zip_get_name) get_name;
    decltype(&::zip_get_num_entries) get_num_entries;
    decltype(&::zip_name_locate) name_locate;
    decltype(&::zip_open) open;
    decltype(&::zip_set_file_compression) set_file_compression;
    decltype(&::zip_source_free) source_free;
    decltype(&::zip_source_function) source_function;
    decltype(&::zip_source_make_command_bitmap) source_make_command_bitmap;
    decltype(&::zip_stat_index) stat_index;
    decltype(&::zip_stat_init) stat_init;

    static const ZipLibrary* Get();
    static QString LoadError();
};
