# Boost::headers for a cross build, from the build machine's Boost: the project uses only
# header-only parts (Asio), which suit any target. The cross compiler sees a folder holding just
# a link to /usr/include/boost, never the rest of the build machine's /usr/include.
set(VORNIX_HOST_BOOST_DIR /usr/include/boost CACHE PATH "The build machine's Boost headers")
set(host_boost_include ${CMAKE_BINARY_DIR}/host-boost)
file(MAKE_DIRECTORY ${host_boost_include})
file(CREATE_LINK ${VORNIX_HOST_BOOST_DIR} ${host_boost_include}/boost SYMBOLIC)

set(Boost_NO_BOOST_CMAKE ON)
set(Boost_INCLUDE_DIR ${host_boost_include} CACHE PATH "" FORCE)
find_package(Boost 1.74 REQUIRED)
