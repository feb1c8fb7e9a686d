# cmake -DSOURCE=<dir> -DDESTINATION=<dir> -P SyncDirectory.cmake
cmake_minimum_required(VERSION 3.25)
# Makes DESTINATION an exact copy of SOURCE: changed files are copied, files
# and folders that SOURCE no longer holds are removed. A plain copy would keep
# a deleted loader module in the build, where local runs then still find it.
if(NOT SOURCE OR NOT DESTINATION)
    message(FATAL_ERROR "SyncDirectory.cmake needs SOURCE and DESTINATION")
endif()

file(GLOB_RECURSE source_files LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/*)
file(GLOB_RECURSE present_files LIST_DIRECTORIES false RELATIVE ${DESTINATION} ${DESTINATION}/*)

foreach(file IN LISTS present_files)
    if(NOT file IN_LIST source_files)
        file(REMOVE ${DESTINATION}/${file})
    endif()
endforeach()
foreach(file IN LISTS source_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SOURCE}/${file} ${DESTINATION}/${file}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not copy ${SOURCE}/${file}")
    endif()
endforeach()

# Folders left empty by the removals, deepest first.
file(GLOB_RECURSE present_dirs LIST_DIRECTORIES true RELATIVE ${DESTINATION} ${DESTINATION}/*)
list(SORT present_dirs ORDER DESCENDING)
foreach(dir IN LISTS present_dirs)
    if(IS_DIRECTORY ${DESTINATION}/${dir})
        file(GLOB children ${DESTINATION}/${dir}/*)
        if(NOT children)
            file(REMOVE_RECURSE ${DESTINATION}/${dir})
        endif()
    endif()
endforeach()
