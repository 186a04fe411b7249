# Mends the faults of the description the framework's LV2 wrapper writes into the bundle, so that
# lv2_validate finds none (run after the framework's own step has written the files):
#   cmake -DBUNDLE=<folder TubenwerkSarvane.lv2> -DURI=<plug-in URI> -P Lv2BundleFixes.cmake
#
# - manifest.ttl: each program preset is a state holding "<URI>:Program", the program's number,
#   which the wrapper uses but never defines; it is defined here.
# - dsp.ttl: the plug-in carries doap:maintainer and doap:release, whose domain is doap:Project;
#   the plug-in is declared one. The switches and choices are described with lv2:portProperty
#   lv2:enumeration (and lv2:toggled), a property of ports only, which is dropped; their scale
#   points, which list every position with its text, stay. A scale point's value is
#   written with six significant digits: the thirds of the four-item choices ("0.666667") would
#   read back as a float above 2/3, which decodes to the next item, so they get the nine digits
#   that read back as the float itself.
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

file(READ "${BUNDLE}/dsp.ttl" dsp)
# A parameter's statements are indented by one tab, a port's by two.
string(REPLACE "\n\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n" "\n" dsp "${dsp}")
string(REPLACE "\n\tlv2:portProperty lv2:enumeration ;\n" "\n" dsp "${dsp}")
string(REPLACE "rdf:value 0.333333 ;" "rdf:value 0.333333343 ;" dsp "${dsp}")
string(REPLACE "rdf:value 0.666667 ;" "rdf:value 0.666666687 ;" dsp "${dsp}")
string(REGEX MATCH "\n\tlv2:portProperty" parameterProperty "${dsp}")
if(parameterProperty)
    message(FATAL_ERROR "Lv2BundleFixes: ${BUNDLE}/dsp.ttl describes a parameter with port properties not written as expected; mend it anew")
endif()
file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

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
