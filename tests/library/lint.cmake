# Tests of the deck and board lint and the similarity checks. The embedding test trains a tiny fastText model with
# the fasttext command.
find_program(FASTTEXT_COMMAND fasttext)
if(NOT FASTTEXT_COMMAND)
    set(FASTTEXT_COMMAND "")
endif()

tallyhoop_add_test(lint_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BoardLintTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DeckLintTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LintTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SentenceEmbeddingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SimilarityChecksTest.cpp
    LIBS tallyhoop_library
    LABELS lint)
target_compile_definitions(lint_tests PRIVATE TALLYHOOP_FASTTEXT_COMMAND="${FASTTEXT_COMMAND}")
target_include_directories(lint_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
