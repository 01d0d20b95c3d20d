# cmake -DPAGE=page.html -DSCRIPT=page.js -DPROGRAM=orlavane.js -DEDITOR=editor.js -DOUTPUT=index.html -P inline.cmake
# Writes PAGE with its "<!-- page script -->" line replaced by a <script> element holding SCRIPT
# (the page's modules, bundled), its "<!-- program -->" line by one holding PROGRAM, and its
# "<!-- editor library -->" line by a script element of type text/plain holding EDITOR: the code
# editor's library, which the browser does not run; the page runs it when the chapter that needs
# it first opens.
file(READ "${PAGE}" page)

function(script_element path out)
  file(READ "${path}" script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} contains </script and cannot be written into the page")
  endif()
  if(path STREQUAL PROGRAM)
    # This Emscripten fetches the WebAssembly even when it is a data: URL inside the script, and
    # parses it from the script only when the fetch fails. The page's Content-Security-Policy
    # forbids every connection (connect-src 'none'), so the fetch would fail, loudly, every time:
    # the program parses it at once instead.
    set(fetching "if(typeof fetch==\"function\"){return fetch(wasmBinaryFile")
    string(FIND "${script}" "${fetching}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${path}: the WebAssembly's fetch to take out is not where this Emscripten puts it")
    endif()
    string(REPLACE "${fetching}" "if(typeof fetch==\"function\"&&!isDataURI(wasmBinaryFile)){return fetch(wasmBinaryFile"
           script "${script}")
  endif()
  if(path STREQUAL EDITOR)
    set(${out} "<script type=\"text/plain\" id=\"editor-library\">\n${script}\n</script>" PARENT_SCOPE)
  else()
    set(${out} "<script>\n${script}\n</script>" PARENT_SCOPE)
  endif()
endfunction()

foreach(pair "page script=${SCRIPT}" "program=${PROGRAM}" "editor library=${EDITOR}")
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
