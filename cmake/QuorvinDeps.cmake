# Locates the system libraries every target may use and wraps them as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n icu-io)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS aui stc richtext xml adv html core base)
add_library(qvn_wx INTERFACE)
target_include_directories(qvn_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qvn_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qvn_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qvn_wx INTERFACE ${wxWidgets_LIBRARIES})
# The wx base library alone (no GUI classes), for the libraries below the
# windows. wxUSE_GUI=0 is not set here: the libraries that promise to hold no
# GUI code set it PRIVATE, so that GUI consumers of their headers keep one
# setting of it.
find_library(WX_BASE_LIB NAMES wx_baseu-3.2 REQUIRED)
add_library(qvn_wx_base INTERFACE)
target_include_directories(qvn_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qvn_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qvn_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qvn_wx_base INTERFACE ${WX_BASE_LIB} Threads::Threads)

# SOCI is linked statically: its shared libraries do not export the type
# information of the classes its headers use, which the sanitizer's vptr check needs.
find_library(SOCI_CORE_STATIC_LIB NAMES libsoci_core.a soci_core REQUIRED)
find_library(SOCI_SQLITE3_STATIC_LIB NAMES libsoci_sqlite3.a soci_sqlite3 REQUIRED)
add_library(qvn_soci INTERFACE)
target_link_libraries(qvn_soci INTERFACE ${SOCI_SQLITE3_STATIC_LIB} ${SOCI_CORE_STATIC_LIB} PkgConfig::SQLITE3
  Threads::Threads ${CMAKE_DL_LIBS})

find_package(Boost 1.74 REQUIRED COMPONENTS system)

find_program(RE2C_EXECUTABLE re2c REQUIRED)
find_package(BISON 3.8 REQUIRED)
find_package(GTest REQUIRED)
