# cmake -DSOURCE=<examples/demo> -DDESTINATION=<build/resources/demo> -P CopyDemoProject.cmake
cmake_minimum_required(VERSION 3.25)
# The example project the start page opens. It is marked as a template, so a
# save asks for a place of the user's own instead of writing into the
# program's resources; the checkout's copy stays an ordinary project.
if(NOT SOURCE OR NOT DESTINATION)
    message(FATAL_ERROR "CopyDemoProject.cmake needs SOURCE and DESTINATION")
endif()

file(GLOB_RECURSE source_files LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(file IN LISTS source_files)
    if(file STREQUAL "demo.verba")
        file(READ ${SOURCE}/${file} project)
        string(REPLACE "<isTemplateProject>false</isTemplateProject>" "<isTemplateProject>true</isTemplateProject>"
               marked "${project}")
        if(marked STREQUAL project)
            message(FATAL_ERROR "${SOURCE}/${file} holds no isTemplateProject flag to set")
        endif()
        file(WRITE ${DESTINATION}/${file} "${marked}")
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SOURCE}/${file} ${DESTINATION}/${file}
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "Could not copy ${SOURCE}/${file}")
        endif()
    endif()
endforeach()
