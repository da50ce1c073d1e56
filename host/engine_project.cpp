/*
 * Joins folder, separator and module file name, so "data" and a slash give "data/app.so";
 * entryPoint stays empty, and the arguments are moved in, not copied.
 */
#include "host/engine_project.h"

#include <utility>

namespace host {

EngineProject makeEngineProject(std::wstring_view dataFolder, wchar_t separator, std::vector<std::string> arguments) {
    EngineProject project;
    project.modulePath.reserve(dataFolder.size() + 1 + kModuleFileName.size());
    project.modulePath.append(dataFolder);
    project.modulePath.push_back(separator);
    project.modulePath.append(kModuleFileName);
    project.entryArguments = std::move(arguments);
    return project;
}

}  // namespace host
