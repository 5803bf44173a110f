# The deck and board lint and the similarity checks, with the fastText sentence embedding they run on.
find_path(FASTTEXT_INCLUDE_DIR fasttext/fasttext.h REQUIRED)
find_library(FASTTEXT_LIBRARY fasttext REQUIRED)

target_sources(tallyhoop_library PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BoardLint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeckHealthReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeckIssue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeckLint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FastTextSentenceEmbedding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LintText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SentenceEmbedding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimilarityChecks.cpp
)
target_include_directories(tallyhoop_library SYSTEM PRIVATE ${FASTTEXT_INCLUDE_DIR})
target_link_libraries(tallyhoop_library PRIVATE ${FASTTEXT_LIBRARY})
