# cmake -DPAGE=page.html -DPROGRAM=orlavane.js -DOUTPUT=index.html -P inline.cmake
# Writes PAGE with each "<!-- script NAME -->" line replaced by a <script> element holding the file
# NAME from PAGE's folder, and the "<!-- program -->" line by one holding PROGRAM.
file(READ "${PAGE}" page)
get_filename_component(folder "${PAGE}" DIRECTORY)

function(script_element path out)
  file(READ "${path}" script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} contains </script and cannot be written into the page")
  endif()
  set(${out} "<script>\n${script}\n</script>" PARENT_SCOPE)
endfunction()

string(REGEX MATCHALL "<!-- script [A-Za-z0-9_.-]+ -->" markers "${page}")
foreach(marker ${markers})
  string(REGEX REPLACE "<!-- script ([A-Za-z0-9_.-]+) -->" "\\1" name "${marker}")
  script_element("${folder}/${name}" element)
  string(REPLACE "${marker}" "${element}" page "${page}")
endforeach()

string(FIND "${page}" "<!-- program -->" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no <!-- program --> line")
endif()
script_element("${PROGRAM}" element)
string(REPLACE "<!-- program -->" "${element}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
