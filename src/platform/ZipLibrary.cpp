/*
 * Loads the ZIP library at run time and hands out a table of its functions, so that callers reach
 * it through pointers. The first call of either public method runs the loader, which opens the
 * library and looks up the functions by name. The outcome, good or bad, is kept in one static
 * object for the rest of the run. Get() and LoadError() both read that object, so they agree.
 */
#include "platform/ZipLibrary.h"

#include <dlfcn.h>

#ifndef TAMRIX_LIBZIP_SONAME
// Must stay a string literal: the fallback message below joins it to the text beside it.
#define TAMRIX_LIBZIP_SONAME "libzip.so"
#endif

namespace {

struct ZipLoaded
{
    // Zeroed, so pointers after a failed lookup stay null.
    ZipLibrary functions{};
    bool complete = false;
    QString error;
};

// The cast accepts any symbol, so nothing checks that name belongs to the member passed as
// function.
template <typename Function>
bool ResolveZipFunction(void* handle, const char* name, Function& function, QString& error)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        error = QStringLiteral("%1 has no function %2").arg(QLatin1String(TAMRIX_LIBZIP_SONAME), QLatin1String(name));
    return function != nullptr;
}

ZipLoaded LoadZipLibrary()
{
    ZipLoaded loaded;
    // Never closed: the archives of the run keep its functions.
    void* handle = ::dlopen(TAMRIX_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read at once, since a later dl call may replace the text.
        const char* message = ::dlerror();
        loaded.error = message ? QString::fromLocal8Bit(message) : QStringLiteral(TAMRIX_LIBZIP_SONAME " cannot be loaded");
        return loaded;
    }
    ZipLibrary& f = loaded.functions;
    QString& e = loaded.error;
    // The chain stops at the first missing function, so the error names that one. A new table
    // member needs its lookup here, or it stays null while complete is true.
    loaded.complete = ResolveZipFunction(handle, "zip_close", f.close, e) && ResolveZipFunction(handle, "zip_discard", f.discard, e)
        && ResolveZipFunction(handle, "zip_error_code_zip", f.error_code_zip, e) && ResolveZipFunction(handle, "zip_error_fini", f.error_fini, e)
        && ResolveZipFunction(handle, "zip_error_init", f.error_init, e)
        && ResolveZipFunction(handle, "zip_error_init_with_code", f.error_init_with_code, e)
        && ResolveZipFunction(handle, "zip_error_set", f.error_set, e) && ResolveZipFunction(handle, "zip_error_strerror", f.error_strerror, e)
        && ResolveZipFunction(handle, "zip_error_to_data", f.error_to_data, e) && ResolveZipFunction(handle, "zip_fclose", f.fclose, e)
        && ResolveZipFunction(handle, "zip_file_add", f.file_add, e) && ResolveZipFunction(handle, "zip_file_get_error", f.file_get_error, e)
        && ResolveZipFunction(handle, "zip_file_get_external_attributes", f.file_get_external_attributes, e)
        && ResolveZipFunction(handle, "zip_file_set_external_attributes", f.file_set_external_attributes, e)
        && ResolveZipFunction(handle, "zip_file_set_mtime", f.file_set_mtime, e) && ResolveZipFunction(handle, "zip_fopen_index", f.fopen_index, e)
        && ResolveZipFunction(handle, "zip_fread", f.fread, e) && ResolveZipFunction(handle, "zip_get_error", f.get_error, e)
        && ResolveZipFunction(handle, "zip_get_name", f.get_name, e) && ResolveZipFunction(handle, "zip_get_num_entries", f.get_num_entries, e)
        && ResolveZipFunction(handle, "zip_name_locate", f.name_locate, e) && ResolveZipFunction(handle, "zip_open", f.open, e)
        && ResolveZipFunction(handle, "zip_set_file_compression", f.set_file_compression, e)
        && ResolveZipFunction(handle, "zip_source_free", f.source_free, e) && ResolveZipFunction(handle, "zip_source_function", f.source_function, e)
        && ResolveZipFunction(handle, "zip_source_make_command_bitmap", f.source_make_command_bitmap, e)
        && ResolveZipFunction(handle, "zip_stat_index", f.stat_index, e) && ResolveZipFunction(handle, "zip_stat_init", f.stat_init, e);
    return loaded;
}

const ZipLoaded& LoadedZipLibrary()
{
    // Threads arriving during the first load wait for it; a failed load is not tried again.
    static const ZipLoaded loaded = LoadZipLibrary();
    return loaded;
}

} // namespace

const ZipLibrary* ZipLibrary::Get()
{
    const ZipLoaded& loaded = LoadedZipLibrary();
    // A partly filled table is never handed out.
    return loaded.complete ? &loaded.functions : nullptr;
}

QString ZipLibrary::LoadError()
{
    // Empty after a full load.
    return LoadedZipLibrary().error;
}
