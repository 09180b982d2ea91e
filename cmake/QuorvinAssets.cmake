# Generated assets: files the build makes from sources of the tree. They go to
# generated-assets/ beside the linked assets/ directory (both are reachable
# from bin/), never into the source tree; the asset paths look in both, and an
# installation puts them into assets/ with the others.
find_program(QUORVIN_SQLITE3 sqlite3 REQUIRED)
set(QUORVIN_GENERATED_ASSETS_DIR ${CMAKE_BINARY_DIR}/generated-assets)

# php.db, the tag database of PHP's native functions, classes and constants:
# the tag-cache schema followed by the committed dump that
# tools/php_natives/generate.php writes. Built under a temporary name, so that
# a failed load leaves no half-filled database behind. The sqlite3 shell
# creates it in rollback-journal mode, which read-only installations can open.
set(QUORVIN_PHP_DB ${QUORVIN_GENERATED_ASSETS_DIR}/php.db)
set(QUORVIN_PHP_DB_SCHEMA ${CMAKE_SOURCE_DIR}/assets/sql/resources.sql)
set(QUORVIN_PHP_DB_DUMP ${CMAKE_SOURCE_DIR}/tools/php_natives/php_natives.sql)
add_custom_command(OUTPUT ${QUORVIN_PHP_DB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVIN_GENERATED_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QUORVIN_PHP_DB}.tmp
  COMMAND ${QUORVIN_SQLITE3} -bail ${QUORVIN_PHP_DB}.tmp
    ".read '${QUORVIN_PHP_DB_SCHEMA}'" ".read '${QUORVIN_PHP_DB_DUMP}'"
  COMMAND ${CMAKE_COMMAND} -E rename ${QUORVIN_PHP_DB}.tmp ${QUORVIN_PHP_DB}
  DEPENDS ${QUORVIN_PHP_DB_SCHEMA} ${QUORVIN_PHP_DB_DUMP}
  COMMENT "Building the native tag database php.db"
  VERBATIM)
add_custom_target(php_db ALL DEPENDS ${QUORVIN_PHP_DB})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION assets)
install(FILES ${QUORVIN_PHP_DB} DESTINATION assets)
