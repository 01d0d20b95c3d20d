# cmake -DPAGE=index.html -DMANIFEST=imsmanifest-1.2.xml -DSTAGING=dir -DOUTPUT=orlavane-scorm.zip -P package.cmake
# Writes a package a learning management system imports: the manifest at its root, as
# imsmanifest.xml, and the page it launches.
file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${STAGING}")
configure_file("${MANIFEST}" "${STAGING}/imsmanifest.xml" COPYONLY)
configure_file("${PAGE}" "${STAGING}/index.html" COPYONLY)
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUTPUT}" --format=zip imsmanifest.xml index.html
                WORKING_DIRECTORY "${STAGING}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
