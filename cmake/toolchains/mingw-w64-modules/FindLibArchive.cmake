# CMake's FindLibArchive, plus what the static libarchive of the Windows prefix needs from its
# users: LIBARCHIVE_STATIC (or every call is a dllimport) and the libraries it was built with.
include("${CMAKE_ROOT}/Modules/FindLibArchive.cmake")

if(LibArchive_FOUND)
  set(_pallund_libarchive_deps "")
  foreach(_name IN ITEMS zstd bz2 z)
    find_library(PALLUND_LIBARCHIVE_${_name}_LIBRARY NAMES ${_name})
    mark_as_advanced(PALLUND_LIBARCHIVE_${_name}_LIBRARY)
    if(NOT PALLUND_LIBARCHIVE_${_name}_LIBRARY)
      message(FATAL_ERROR "lib${_name}.a, which the static libarchive needs, is not in the prefix")
    endif()
    list(APPEND _pallund_libarchive_deps "${PALLUND_LIBARCHIVE_${_name}_LIBRARY}")
  endforeach()
  # CNG (bcrypt) does libarchive's encryption and hashing on Windows.
  list(APPEND _pallund_libarchive_deps bcrypt)

  list(APPEND LibArchive_LIBRARIES ${_pallund_libarchive_deps})
  if(TARGET LibArchive::LibArchive)
    set_property(TARGET LibArchive::LibArchive APPEND PROPERTY
      INTERFACE_LINK_LIBRARIES ${_pallund_libarchive_deps})
    set_property(TARGET LibArchive::LibArchive APPEND PROPERTY
      INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC)
  endif()
  unset(_pallund_libarchive_deps)
  unset(_name)
endif()
