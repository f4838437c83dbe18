# cmake -DSOURCE_DIR=... -DASSETS=... -DWORK_DIR=... -DFRAMEWORK_RES=... -DAAPT=... -DZIPALIGN=...
#       -DAPKSIGNER=... -DKEYTOOL=... -P check_package.cmake
#
# Packages the app as far as the build machine can: the real manifest with the values the
# Android Gradle plugin fills in from android/app/build.gradle (package, versions, SDK levels,
# ${applicationId}), the real res/ and the staged assets ASSETS, linked by aapt against the
# platform's framework-res.apk; then aligned (zipalign -p 4, checked with zipalign -c), signed
# with a key made here and thrown away, and verified with apksigner (v1, v2 and v3). It checks
# what a phone's package installer reads (aapt dump badging: minSdk 23, targetSdk 36, the two
# permissions, the launchable org.vorn.app.VornActivity), that every staged asset is in the
# package, that fonts and resources.arsc are stored uncompressed (SDL opens assets by file
# descriptor; Android 11 and later refuse a compressed resources.arsc from apps targeting 30 or
# more), and that the signatures survive alignment.
#
# Limits, said in the output: the package has no classes.dex (no d8 and no android.jar here)
# and no native library (no NDK), so it is not installable; the framework resources are
# Android 10's (API 29), so attributes added later are taken out of the test's copy of the
# manifest (the list below) and nothing else is changed.
cmake_minimum_required(VERSION 3.25)

foreach(v SOURCE_DIR ASSETS WORK_DIR FRAMEWORK_RES AAPT ZIPALIGN APKSIGNER KEYTOOL)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "check_package.cmake needs -D${v}=...")
  endif()
endforeach()
foreach(tool AAPT ZIPALIGN APKSIGNER KEYTOOL)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${${tool}} is missing: scripts/setup installs the Android packaging tools")
  endif()
endforeach()
if(NOT EXISTS "${FRAMEWORK_RES}")
  message(FATAL_ERROR "${FRAMEWORK_RES} is missing: scripts/setup installs android-framework-res")
endif()
if(NOT IS_DIRECTORY "${ASSETS}/res")
  message(FATAL_ERROR "no staged assets in ${ASSETS}: the test android.branch stages them")
endif()

set(app "${SOURCE_DIR}/android/app")
set(problems "")

# Runs a command; a failure ends the test with its output.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# ---- the values the Gradle plugin puts into the manifest, from the app's build file
file(READ "${app}/build.gradle" gradle)
foreach(key applicationId versionName)
  if(NOT gradle MATCHES "\n[ \t]*${key}[ \t]+'([^']*)'")
    message(FATAL_ERROR "build.gradle sets no ${key} '...'")
  endif()
  set(${key} "${CMAKE_MATCH_1}")
endforeach()
foreach(key minSdk targetSdk versionCode)
  if(NOT gradle MATCHES "\n[ \t]*${key}[ \t]+([0-9]+)")
    message(FATAL_ERROR "build.gradle sets no ${key} N")
  endif()
  set(${key} "${CMAKE_MATCH_1}")
endforeach()
if(NOT gradle MATCHES "noCompress[ \t]+([^\n]*)")
  message(FATAL_ERROR "build.gradle names no noCompress extensions")
endif()
string(REGEX MATCHALL "'[^']+'" quoted "${CMAKE_MATCH_1}")
set(no_compress "")
foreach(q IN LISTS quoted)
  string(REPLACE "'" "" q "${q}")
  list(APPEND no_compress -0 "${q}")
endforeach()

# ---- the manifest as the plugin merges it
file(READ "${app}/src/main/AndroidManifest.xml" manifest)
set(open_tag "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\">")
string(FIND "${manifest}" "${open_tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the manifest does not open with ${open_tag}")
endif()
string(REPLACE "${open_tag}"
  "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"${applicationId}\" android:versionCode=\"${versionCode}\" android:versionName=\"${versionName}\">\n    <uses-sdk android:minSdkVersion=\"${minSdk}\" android:targetSdkVersion=\"${targetSdk}\" />"
  manifest "${manifest}")
string(REPLACE "\${applicationId}" "${applicationId}" manifest "${manifest}")
if(manifest MATCHES "\\\${([^}]*)}")
  list(APPEND problems "the manifest has a placeholder \${${CMAKE_MATCH_1}} the Gradle build does not fill")
endif()
# Attributes of platform levels after 29, which framework-res.apk here does not define; the
# real build links against android-36 and keeps them.
set(newer_attributes enableOnBackInvokedCallback)
set(dropped "")
foreach(a IN LISTS newer_attributes)
  string(REGEX MATCH "[ \t\n]+android:${a}=\"[^\"]*\"" found "${manifest}")
  if(found)
    string(REPLACE "${found}" "" manifest "${manifest}")
    string(STRIP "${found}" found)
    list(APPEND dropped "${found}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/AndroidManifest.xml" "${manifest}")

# ---- package, align, sign
set(unaligned "${WORK_DIR}/vorn-unaligned.apk")
set(aligned "${WORK_DIR}/vorn-aligned.apk")
set(signed "${WORK_DIR}/vorn.apk")
run("aapt package" "${AAPT}" package -f -M "${WORK_DIR}/AndroidManifest.xml" -S "${app}/src/main/res"
    -A "${ASSETS}" -I "${FRAMEWORK_RES}" ${no_compress} -F "${unaligned}")
run("zipalign -p 4" "${ZIPALIGN}" -f -p 4 "${unaligned}" "${aligned}")
run("zipalign -c on the aligned package" "${ZIPALIGN}" -c -p 4 "${aligned}")

# A throwaway key: made for this run, in the work folder, removed with it next time.
string(RANDOM LENGTH 24 password)
run("keytool" "${KEYTOOL}" -genkeypair -keystore "${WORK_DIR}/throwaway.p12" -storetype PKCS12
    -storepass "${password}" -keypass "${password}" -alias vorn-test -keyalg RSA -keysize 2048
    -validity 1 -dname "CN=Vorn package test" -noprompt)
run("apksigner sign" "${APKSIGNER}" sign --ks "${WORK_DIR}/throwaway.p12"
    --ks-pass "pass:${password}" --ks-key-alias vorn-test --v1-signing-enabled true
    --v2-signing-enabled true --v3-signing-enabled true --out "${signed}" "${aligned}")
run("zipalign -c on the signed package" "${ZIPALIGN}" -c -p 4 "${signed}")
run("apksigner verify" "${APKSIGNER}" verify --verbose "${signed}")
foreach(scheme "v1 scheme (JAR signing)" "v2 scheme (APK Signature Scheme v2)"
               "v3 scheme (APK Signature Scheme v3)")
  string(FIND "${run_output}" "Verified using ${scheme}: true" at)
  if(at EQUAL -1)
    list(APPEND problems "apksigner does not verify the ${scheme}:\n${run_output}")
  endif()
endforeach()

# ---- what the installer reads
run("aapt dump badging" "${AAPT}" dump badging "${signed}")
set(badging "${run_output}")
foreach(line
    "package: name='org.vorn.app' versionCode='${versionCode}' versionName='${versionName}'"
    "sdkVersion:'23'"
    "targetSdkVersion:'36'"
    "launchable-activity: name='org.vorn.app.VornActivity'")
  string(FIND "${badging}" "${line}" at)
  if(at EQUAL -1)
    list(APPEND problems "aapt dump badging lacks ${line}")
  endif()
endforeach()
string(REGEX MATCHALL "uses-permission: name='[^']*'" permissions "${badging}")
list(SORT permissions)
set(expected_permissions "uses-permission: name='android.permission.INTERNET'"
                         "uses-permission: name='android.permission.POST_NOTIFICATIONS'")
if(NOT permissions STREQUAL expected_permissions)
  list(APPEND problems "the permissions are ${permissions}, expected exactly ${expected_permissions}")
endif()

# ---- the entries: every staged asset, fonts and the resource table stored
run("aapt list -v" "${AAPT}" list -v "${signed}")
string(REPLACE "\n" ";" entries "${run_output}")
set(asset_entries 0)
set(fonts 0)
set(arsc_stored FALSE)
foreach(e IN LISTS entries)
  if(NOT e MATCHES "^ *[0-9]+ +([A-Za-z]+) .* ([^ ]+)$")
    continue()
  endif()
  set(method "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(name MATCHES "^assets/")
    math(EXPR asset_entries "${asset_entries} + 1")
  endif()
  if(name MATCHES "^assets/.*\\.(ttf|ttc|otf)$")
    math(EXPR fonts "${fonts} + 1")
    if(NOT method STREQUAL "Stored")
      list(APPEND problems "${name} is compressed (${method}): SDL would inflate it on every seek")
    endif()
  endif()
  if(name STREQUAL "resources.arsc" AND method STREQUAL "Stored")
    set(arsc_stored TRUE)
  endif()
  if(name STREQUAL "classes.dex" OR name MATCHES "^lib/")
    list(APPEND problems "${name} in the package: this test expected to run without d8 and the NDK")
  endif()
endforeach()
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${ASSETS}" "${ASSETS}/*")
list(LENGTH staged staged_count)
if(NOT asset_entries EQUAL staged_count)
  list(APPEND problems "the package holds ${asset_entries} assets, ${staged_count} are staged")
endif()
if(fonts EQUAL 0)
  list(APPEND problems "no font among the package's assets")
endif()
if(NOT arsc_stored)
  list(APPEND problems "resources.arsc is missing or compressed (apps targeting 30+ must store it)")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "the app's package:\n  ${text}")
endif()
file(SIZE "${signed}" apk_size)
math(EXPR apk_mib "${apk_size} / 1048576")
list(JOIN dropped ", " dropped_text)
message(STATUS "the app's package ${signed} (${apk_mib} MiB): manifest, res/ and ${staged_count} "
               "assets (${fonts} fonts stored) linked against ${FRAMEWORK_RES}, aligned, signed "
               "(v1, v2, v3) and verified; minSdk 23, targetSdk 36, INTERNET and "
               "POST_NOTIFICATIONS, launchable org.vorn.app.VornActivity")
if(dropped_text)
  message(STATUS "left out of the test's copy of the manifest, unknown to the API-29 framework "
                 "resources here: ${dropped_text}")
endif()
message(STATUS "not checked here: the package has no classes.dex (no d8 or android.jar) and no "
               "native library (no NDK), so it is not installable; the Gradle build with the "
               "SDK makes the real one (docs/android.md)")
