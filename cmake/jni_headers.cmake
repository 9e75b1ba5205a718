# Only the JNI headers are needed: the library is loaded by a JVM, it does not start one.
# NO_CMAKE_FIND_ROOT_PATH: a cross build (the browser's) still takes them from the host's JDK.
find_program(JAVAC_EXECUTABLE javac REQUIRED NO_CMAKE_FIND_ROOT_PATH)
get_filename_component(JAVAC_REAL ${JAVAC_EXECUTABLE} REALPATH)
get_filename_component(JDK_HOME ${JAVAC_REAL} DIRECTORY)
get_filename_component(JDK_HOME ${JDK_HOME} DIRECTORY)
find_path(JNI_INCLUDE_DIR jni.h PATHS ${JDK_HOME}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIR} ${JNI_INCLUDE_DIR}/linux)
