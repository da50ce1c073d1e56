# QCoro 0.8's Task<T> promise moves from any non-const lvalue handed to
# co_return (its return_value(U&&) calls std::move), so `co_return m_cache;`
# empties the member. Return a copy instead: `co_return QList<X>(m_cache);`.
cmake_policy(SET CMP0007 NEW)
# This check fails on co_return of a data member or of a member reached
# through a pointer.
file(GLOB_RECURSE sources "${SOURCE_DIR}/core/*.cpp" "${SOURCE_DIR}/features/*.cpp"
     "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/host/*.cpp" "${SOURCE_DIR}/tools/*.cpp")
set(found "")
foreach(file ${sources})
  file(STRINGS "${file}" lines REGEX "co_return[ \t]+\\*?(m_[A-Za-z0-9_]+|[A-Za-z_][A-Za-z0-9_]*->[A-Za-z_][A-Za-z0-9_]*)[ \t]*;")
  foreach(line ${lines})
    string(REPLACE ";" "" line "${line}")
    string(STRIP "${line}" line)
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "co_return of a member moves it out of the object (QCoro 0.8); return a copy:\n${text}")
endif()
message(STATUS "no co_return of a member")
