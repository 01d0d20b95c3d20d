# cmake -DPAGE=page.html -DSCRIPT=page.js -DPROGRAM=orlavane.js -DOUTPUT=index.html -P inline.cmake
# Writes PAGE with its "<!-- page script -->" line replaced by a <script> element holding SCRIPT
# (the page's modules, bundled), and its "<!-- program -->" line by one holding PROGRAM.
file(READ "${PAGE}" page)

function(script_element path out)
  file(READ "${path}" script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} contains </script and cannot be written into the page")
  endif()
  set(${out} "<script>\n${script}\n</script>" PARENT_SCOPE)
endfunction()

foreach(pair "page script=${SCRIPT}" "program=${PROGRAM}")
  string(REGEX REPLACE "=.*" "" marker "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" path "${pair}")
  string(FIND "${page}" "<!-- ${marker} -->" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no <!-- ${marker} --> line")
  endif()
  script_element("${path}" element)
  string(REPLACE "<!-- ${marker} -->" "${element}" page "${page}")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
