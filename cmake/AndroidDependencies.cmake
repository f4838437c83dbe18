# The dependencies of the Android build, built from source with the NDK for each ABI. On the
# desktop they are Debian packages; here each comes from a source tree in VORN_ANDROID_DEPS
# (scripts/android-deps fetches the pinned versions) and is added as a CMake subproject, so
# one toolchain, one ABI and one set of flags build everything, and the versions are ours to
# choose. docs/android.md says why each is built the way it is.
#
# What this file defines is what the desktop build finds: SDL2::SDL2, SDL2_image::SDL2_image,
# SDL2_ttf::SDL2_ttf, SDL2_mixer::SDL2_mixer, CURL::libcurl, SQLite::SQLite3, Boost::headers
# and PICOJSON_INCLUDE_DIR.

set(VORN_ANDROID_DEPS ${CMAKE_SOURCE_DIR}/android/third_party CACHE PATH
    "The folder holding the source trees of the Android build's dependencies")
set(deps ${VORN_ANDROID_DEPS})
foreach(tree SDL SDL_image SDL_ttf SDL_mixer mbedtls curl sqlite boost picojson)
  if(NOT IS_DIRECTORY ${deps}/${tree})
    message(FATAL_ERROR "No ${tree} source tree in ${deps}: run scripts/android-deps (or set VORN_ANDROID_DEPS)")
  endif()
endforeach()

# The subprojects' options are set as plain variables before each is added; this makes their
# option() calls take them even where a subproject asks for an older CMake.
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
# Everything but SDL itself goes into libvorn.so.
set(BUILD_SHARED_LIBS OFF)
set(BUILD_TESTING OFF)

# ---- SDL2: a shared library of its own, libSDL2.so. Its Java glue binds to it by name and it
# has its own JNI_OnLoad, which could not live in libvorn.so beside the Java bridge's.
set(SDL_SHARED ON)
set(SDL_STATIC OFF)
set(SDL_TEST OFF)
set(SDL2_DISABLE_SDL2MAIN ON)
add_subdirectory(${deps}/SDL ${CMAKE_BINARY_DIR}/deps/SDL EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2)
endif()

# ---- SDL2_image: PNG only, decoded by its bundled stb_image, so no libpng is built.
set(SDL2IMAGE_VENDORED OFF)
set(SDL2IMAGE_BACKEND_STB ON)
set(SDL2IMAGE_DEPS_SHARED OFF)
set(SDL2IMAGE_SAMPLES OFF)
set(SDL2IMAGE_TESTS OFF)
set(SDL2IMAGE_INSTALL OFF)
foreach(format AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV)
  set(SDL2IMAGE_${format} OFF)
endforeach()
set(SDL2IMAGE_PNG ON)
add_subdirectory(${deps}/SDL_image ${CMAKE_BINARY_DIR}/deps/SDL_image EXCLUDE_FROM_ALL)

# ---- SDL2_ttf: with the FreeType copy it vendors; no HarfBuzz (the game shapes no scripts
# that need it, as on the desktop).
set(SDL2TTF_VENDORED ON)
set(SDL2TTF_HARFBUZZ OFF)
set(SDL2TTF_SAMPLES OFF)
set(SDL2TTF_INSTALL OFF)
add_subdirectory(${deps}/SDL_ttf ${CMAKE_BINARY_DIR}/deps/SDL_ttf EXCLUDE_FROM_ALL)

# ---- SDL2_mixer: WAV and MP3 (decoded by the decoder it bundles), nothing that needs a
# vendored library.
set(SDL2MIXER_VENDORED OFF)
set(SDL2MIXER_DEPS_SHARED OFF)
set(SDL2MIXER_SAMPLES OFF)
set(SDL2MIXER_INSTALL OFF)
set(SDL2MIXER_CMD OFF)
set(SDL2MIXER_WAVE ON)
set(SDL2MIXER_MP3 ON)
set(SDL2MIXER_MP3_DRMP3 ON)
set(SDL2MIXER_MP3_MINIMP3 ON)
set(SDL2MIXER_MP3_MPG123 OFF)
foreach(format FLAC GME MOD MIDI OPUS VORBIS WAVPACK)
  set(SDL2MIXER_${format} OFF)
endforeach()
add_subdirectory(${deps}/SDL_mixer ${CMAKE_BINARY_DIR}/deps/SDL_mixer EXCLUDE_FROM_ALL)

# ---- mbedTLS, the TLS library under libcurl: small, built by CMake alone, and able to load a
# folder of PEM certificates whatever the files are called (a phone's folder is named by
# OpenSSL's old subject hash, which OpenSSL itself no longer looks up).
set(ENABLE_PROGRAMS OFF)
set(ENABLE_TESTING OFF)
set(MBEDTLS_FATAL_WARNINGS OFF)
set(USE_SHARED_MBEDTLS_LIBRARY OFF)
set(USE_STATIC_MBEDTLS_LIBRARY ON)
set(DISABLE_PACKAGE_CONFIG_AND_INSTALL ON)
add_subdirectory(${deps}/mbedtls ${CMAKE_BINARY_DIR}/deps/mbedtls EXCLUDE_FROM_ALL)

# ---- libcurl: http and https only, over mbedTLS. Its find module for mbedTLS is pointed at the
# targets just defined. There is no CA bundle file on a phone: nothing is built in, and the
# app names the system's certificate folder at run time (app/android/AndroidMain.cpp).
set(MBEDTLS_INCLUDE_DIRS ${deps}/mbedtls/include)
set(MBEDTLS_INCLUDE_DIR ${deps}/mbedtls/include)
set(MBEDTLS_LIBRARY mbedtls)
set(MBEDX509_LIBRARY mbedx509)
set(MBEDCRYPTO_LIBRARY mbedcrypto)
set(MBEDTLS_LIBRARIES mbedtls mbedx509 mbedcrypto)
set(CURL_USE_MBEDTLS ON)
set(CURL_USE_OPENSSL OFF)
set(CURL_ENABLE_SSL ON)
set(HTTP_ONLY ON)
set(BUILD_CURL_EXE OFF)
set(BUILD_LIBCURL_DOCS OFF)
set(BUILD_MISC_DOCS OFF)
set(ENABLE_CURL_MANUAL OFF)
set(CURL_DISABLE_INSTALL ON)
set(CURL_USE_LIBPSL OFF)
set(CURL_USE_LIBSSH2 OFF)
set(USE_LIBIDN2 OFF)
set(USE_NGHTTP2 OFF)
set(CURL_ZLIB OFF)
set(CURL_BROTLI OFF)
set(CURL_ZSTD OFF)
set(ENABLE_UNIX_SOCKETS OFF)
set(CURL_CA_BUNDLE none)
set(CURL_CA_PATH none)
set(CURL_CA_FALLBACK OFF)
add_subdirectory(${deps}/curl ${CMAKE_BINARY_DIR}/deps/curl EXCLUDE_FROM_ALL)
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl ALIAS libcurl)
endif()

# ---- SQLite: the amalgamation (one C file), which has no build of its own.
add_library(sqlite3_amalgamation STATIC ${deps}/sqlite/sqlite3.c)
target_include_directories(sqlite3_amalgamation PUBLIC ${deps}/sqlite)
target_compile_definitions(sqlite3_amalgamation PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_DQS=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_FOREIGN_KEYS=1)
target_link_libraries(sqlite3_amalgamation PRIVATE Threads::Threads)
add_library(SQLite::SQLite3 ALIAS sqlite3_amalgamation)

# ---- Boost: headers only (Multiprecision and what it includes), as on the desktop.
add_library(vorn_boost_headers INTERFACE)
target_include_directories(vorn_boost_headers SYSTEM INTERFACE ${deps}/boost)
add_library(Boost::headers ALIAS vorn_boost_headers)

# ---- picojson: one header.
set(PICOJSON_INCLUDE_DIR ${deps}/picojson)
