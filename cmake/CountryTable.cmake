# The country table's resources, made at build time from Debian's iso-codes
# (names) and iso-flags-svg (flags): one "CODE<TAB>name" line per country in
# countries/names.tsv and, for each of those codes, its flag in the square
# and the 4:3 set. Only codes that have both a name and both flags enter the
# table. The names in the other languages of the interface (one per
# catalogue in generated/catalogues) come from iso-codes' gettext catalogues
# of the iso_3166-1 domain, turned by tools/countrynames into
# countries/names/<code>.tsv in the same form (a country without a
# translation is left out and shows its English name). The Windows build
# carries the copies; neither package is needed at run time.
#
#   norvane_country_resources(<out-var of files>)
# Each file gets its resource alias (countries/...).
set(NORVANE_ISO_3166_JSON "/usr/share/iso-codes/json/iso_3166-1.json" CACHE FILEPATH "iso-codes' country list")
set(NORVANE_ISO_LOCALE_DIR "/usr/share/locale" CACHE PATH "iso-codes' translations (<language>/LC_MESSAGES/iso_3166-1.mo)")
set(NORVANE_FLAGS_DIR "/usr/share/iso-flags-svg" CACHE PATH "iso-flags-svg's folder")

function(norvane_country_resources out_var)
  foreach(required "${NORVANE_ISO_3166_JSON}" "${NORVANE_FLAGS_DIR}/country-squared" "${NORVANE_FLAGS_DIR}/country-4x3")
    if(NOT EXISTS "${required}")
      message(FATAL_ERROR "${required} is missing: install iso-codes and iso-flags-svg (scripts/setup)")
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NORVANE_ISO_3166_JSON}")
  file(READ "${NORVANE_ISO_3166_JSON}" iso_json)
  string(JSON count LENGTH "${iso_json}" "3166-1")
  math(EXPR last "${count} - 1")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/countries")
  file(MAKE_DIRECTORY "${out_dir}/flags/squared" "${out_dir}/flags/4x3")
  set(lines "")
  set(files "")
  foreach(i RANGE ${last})
    string(JSON code GET "${iso_json}" "3166-1" ${i} "alpha_2")
    string(JSON name ERROR_VARIABLE no_common GET "${iso_json}" "3166-1" ${i} "common_name")
    if(no_common)
      string(JSON name GET "${iso_json}" "3166-1" ${i} "name")
    endif()
    string(TOLOWER "${code}" lower)
    set(square "${NORVANE_FLAGS_DIR}/country-squared/${lower}.svg")
    set(wide "${NORVANE_FLAGS_DIR}/country-4x3/${lower}.svg")
    if(NOT code MATCHES "^[A-Z][A-Z]$" OR name STREQUAL "" OR NOT EXISTS "${square}" OR NOT EXISTS "${wide}")
      continue()
    endif()
    string(REPLACE "\t" " " name "${name}")
    string(APPEND lines "${code}\t${name}\n")
    configure_file("${square}" "${out_dir}/flags/squared/${code}.svg" COPYONLY)
    configure_file("${wide}" "${out_dir}/flags/4x3/${code}.svg" COPYONLY)
    list(APPEND files "${out_dir}/flags/squared/${code}.svg" "${out_dir}/flags/4x3/${code}.svg")
  endforeach()
  file(WRITE "${out_dir}/names.tsv.new" "${lines}")
  configure_file("${out_dir}/names.tsv.new" "${out_dir}/names.tsv" COPYONLY)
  list(APPEND files "${out_dir}/names.tsv")

  # The names in every other language of the interface.
  file(GLOB catalogues CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/generated/catalogues/*.json")
  list(SORT catalogues)
  file(MAKE_DIRECTORY "${out_dir}/names")
  foreach(catalogue ${catalogues})
    get_filename_component(language "${catalogue}" NAME_WE)
    if(language STREQUAL "en")
      continue()
    endif()
    set(mo "${NORVANE_ISO_LOCALE_DIR}/${language}/LC_MESSAGES/iso_3166-1.mo")
    if(NOT EXISTS "${mo}")
      message(STATUS "No country names in ${language} (${mo}): the country table shows English")
      continue()
    endif()
    set(names "${out_dir}/names/${language}.tsv")
    add_custom_command(OUTPUT "${names}"
      COMMAND countrynames "${out_dir}/names.tsv" "${NORVANE_ISO_3166_JSON}" "${mo}" "${names}"
      DEPENDS countrynames "${out_dir}/names.tsv" "${NORVANE_ISO_3166_JSON}" "${mo}"
      COMMENT "Country names in ${language}"
      VERBATIM)
    list(APPEND files "${names}")
  endforeach()
  foreach(f ${files})
    file(RELATIVE_PATH alias "${CMAKE_CURRENT_BINARY_DIR}" "${f}")
    set_source_files_properties("${f}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
  endforeach()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
