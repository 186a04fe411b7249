# Mends three faults of the description the framework's LV2 wrapper writes into the bundle, so that
# lv2_validate finds none (run after the framework's own step has written the files):
#   cmake -DBUNDLE=<folder TubenwerkSarvane.lv2> -DURI=<plug-in URI> -P Lv2BundleFixes.cmake
#
# - manifest.ttl: each program preset is a state holding "<URI>:Program", the program's number,
#   which the wrapper uses but never defines; it is defined here.
# - dsp.ttl: the plug-in carries doap:maintainer and doap:release, whose domain is doap:Project;
#   the plug-in is declared one.
# - ui.ttl: ui:noUserResize is a feature, not extension data, and opts:interface is extension data,
#   not a feature; each is taken out of the list where it does not belong.
#
# The framework rewrites the files on every link, so this runs on fresh files; run twice it changes
# nothing. A fault it cannot find in the expected words (a framework that writes them otherwise)
# stops the build.
cmake_minimum_required(VERSION 3.22)

if(NOT BUNDLE OR NOT URI)
    message(FATAL_ERROR "Lv2BundleFixes: BUNDLE and URI must be given")
endif()

# Appends `text` to `file` unless the file holds `marker` already.
function(append_once file marker text)
    file(READ "${file}" content)
    string(FIND "${content}" "${marker}" at)
    if(at EQUAL -1)
        file(APPEND "${file}" "${text}")
    endif()
endfunction()

string(CONCAT programProperty
    "\n<${URI}:Program>\n"
    "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
    "\trdfs:label \"program\" ;\n"
    "\trdfs:comment \"The number of the host program a preset selects.\" ;\n"
    "\trdfs:range xsd:int .\n")
append_once("${BUNDLE}/manifest.ttl" "<${URI}:Program>\n\ta " "${programProperty}")

append_once("${BUNDLE}/dsp.ttl" "<${URI}>\n\ta doap:Project" "\n<${URI}>\n\ta doap:Project .\n")

if(EXISTS "${BUNDLE}/ui.ttl")
    file(READ "${BUNDLE}/ui.ttl" ui)
    # ui:noUserResize out of lv2:extensionData, where it comes just before ui:resize.
    string(REPLACE "\t\tui:noUserResize ,\n\t\tui:resize ;" "\t\tui:resize ;" ui "${ui}")
    # opts:interface out of lv2:optionalFeature, where it comes just before opts:options.
    string(REPLACE "\t\topts:interface ,\n\t\topts:options ;" "\t\topts:options ;" ui "${ui}")
    string(REGEX MATCH "lv2:extensionData[^;]*ui:noUserResize" wrongExtension "${ui}")
    string(REGEX MATCH "lv2:optionalFeature[^;]*opts:interface" wrongFeature "${ui}")
    if(wrongExtension OR wrongFeature)
        message(FATAL_ERROR "Lv2BundleFixes: ${BUNDLE}/ui.ttl is not written as expected; mend it anew")
    endif()
    file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
endif()
