#pragma once

namespace krv {

class TKRVModelManager;

// Fills a document's model manager with the 44 built-in models: the formula models,
// checked as they are registered, then the coded ones.
void RegisterModels(TKRVModelManager& manager);

// Parses every formula model of the manager once as a check and drops the tree again
// (the first evaluation parses anew). A formula that fails writes "Error model
// definition <name> - <error>" to the document's log; the others are still checked.
void CheckModelFormulas(TKRVModelManager& manager);

}  // namespace krv
