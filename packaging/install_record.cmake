# Run by a whole install (one that names no component) twice, to write in
# the prefix the list of what it added, which
#   xargs -d '\n' rm -d -- < PREFIX/share/releasediff/install_manifest.txt
# removes: every file, then every directory the install made, deepest
# first. Directories that were there before stay, empty or not.
#
# With installRecordStep "begin", before any file is installed, it notes
# which of installRecordDirs (the destination directories, relative to the
# prefix or absolute) and of their parents are missing. With "end", after
# the last file, it writes the list to installRecordFile (relative to the
# prefix). A list already there is merged in, so that an install over an
# earlier one still lists the directories the earlier one made.

cmake_policy(VERSION 3.25)
if(CMAKE_INSTALL_COMPONENT)
  return()
endif()

set(installRecordRoot "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

if(installRecordStep STREQUAL "begin")
  set(installRecordSeen "")
  set(installRecordMissing "")
  foreach(dir IN LISTS installRecordDirs)
    if(IS_ABSOLUTE "${dir}")
      set(path "$ENV{DESTDIR}${dir}")
    else()
      set(path "${installRecordRoot}/${dir}")
    endif()
    cmake_path(NORMAL_PATH path)
    string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
    while(NOT path IN_LIST installRecordSeen)
      list(APPEND installRecordSeen "${path}")
      if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        break()
      endif()
      list(APPEND installRecordMissing "${path}")
      get_filename_component(parent "${path}" DIRECTORY)
      if(parent STREQUAL path OR parent STREQUAL "")
        break()
      endif()
      set(path "${parent}")
    endwhile()
  endforeach()
  return()
endif()

if(NOT installRecordStep STREQUAL "end")
  message(FATAL_ERROR "install_record.cmake: installRecordStep is "
    "'${installRecordStep}', not begin or end")
endif()

if(IS_ABSOLUTE "${installRecordFile}")
  set(record "$ENV{DESTDIR}${installRecordFile}")
else()
  set(record "${installRecordRoot}/${installRecordFile}")
endif()
cmake_path(NORMAL_PATH record)
get_filename_component(recordDir "${record}" DIRECTORY)
file(MAKE_DIRECTORY "${recordDir}")

set(files ${CMAKE_INSTALL_MANIFEST_FILES} "${record}")
set(dirs "")
foreach(file IN LISTS files)
  get_filename_component(path "${file}" DIRECTORY)
  while(path IN_LIST installRecordMissing)
    list(APPEND dirs "${path}")
    get_filename_component(parent "${path}" DIRECTORY)
    if(parent STREQUAL path)
      break()
    endif()
    set(path "${parent}")
  endwhile()
  if(NOT path IN_LIST installRecordSeen)
    message(FATAL_ERROR "install_record.cmake: ${file} was installed into "
      "${path}, which was not looked at before the install; add its "
      "directory to installRecordDirs")
  endif()
endforeach()

# What an earlier install over this prefix listed and is still there.
if(EXISTS "${record}")
  file(STRINGS "${record}" earlier)
  foreach(entry IN LISTS earlier)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
      list(APPEND dirs "${entry}")
    elseif(EXISTS "${entry}" OR IS_SYMLINK "${entry}")
      list(APPEND files "${entry}")
    endif()
  endforeach()
endif()

list(REMOVE_DUPLICATES files)
list(REMOVE_DUPLICATES dirs)
# In descending order a directory comes after everything under it.
list(SORT dirs ORDER DESCENDING)
list(JOIN files "\n" text)
foreach(dir IN LISTS dirs)
  string(APPEND text "\n${dir}")
endforeach()
file(WRITE "${record}" "${text}\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${record}")
message(STATUS "Installing: ${record}")
