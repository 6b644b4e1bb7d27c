# Shared build helpers: every folder is one static library with one GoogleTest binary.

# The Firebird client library; its headers stay inside platform/firebird's sources.
find_library(FBCLIENT_LIBRARY NAMES fbclient REQUIRED)
find_path(FIREBIRD_INCLUDE_DIR NAMES firebird/Interface.h REQUIRED)
if(NOT TARGET Firebird::Client)
  add_library(Firebird::Client UNKNOWN IMPORTED)
  set_target_properties(Firebird::Client PROPERTIES
    IMPORTED_LOCATION "${FBCLIENT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")
endif()

# The Qt headers most sources include, precompiled once and reused by every Qt library.
add_library(ruvexa_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(ruvexa_pch PUBLIC Qt6::Core)
target_precompile_headers(ruvexa_pch PRIVATE
  <QString> <QVariant> <QDate> <QDateTime> <QList> <QHash> <QObject> <QByteArray> <vector> <memory>)

# ruvexa_library(<name> SOURCES ... [QT] ) adds a static library whose include root is
# the project root, so that headers are included as "platform/firebird/Database.h".
function(ruvexa_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  get_target_property(_libs ${name} LINK_LIBRARIES)
  if("Qt6::Core" IN_LIST _libs)
    target_precompile_headers(${name} REUSE_FROM ruvexa_pch)
  endif()
endfunction()

# ruvexa_tests(<library> SOURCES ... [LABELS ...] [LIBS ...]) builds the library's one test binary.
function(ruvexa_tests lib)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(exe ${lib}_tests)
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${lib} ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE RUVEXA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                            RUVEXA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()
