#pragma once
// Builds sample databases for the demo and the benchmarks: a Quavino-shaped
// Firebird file from a schema script and a Telmora-shaped SQLite file.
#include <QString>

namespace sample {

void CreateQuavino(const QString& path, const QString& schemaFile, const QString& characterSet);
void CreateTelmora(const QString& path, const QString& schemaFile);
// Runs SQL statements on the Telmora file (made or not).
void RunOnTelmora(const QString& path, const QString& sql);
// Adds `count` cities to TBL_CIDADE: a few real ones, then generated ones.
void AddCities(const QString& path, int count);
// Adds a small catalogue: sections, brands, product types and fiscal
// classifications, with the masks, accents and apostrophes real shops have.
void AddCatalogue(const QString& path);

// Adds `customers` customers and `suppliers` suppliers, spread over `cities`
// city names (the first ones those of AddCities), with the masks, accents,
// apostrophes, blank trade names, missing cities and dates real shops have.
// The same arguments always give the same rows.
void AddPartners(const QString& path, int customers, int suppliers, int cities);

// Adds generated fiscal classifications (codes after those of AddCatalogue,
// up to 9999, an NCM for most) and manufacturers, for the shop-sized benchmark.
void AddMoreCatalogue(const QString& path, int classifications, int brands);

// Adds `products` products with the tables their reader looks up: `grades`
// grades with their units, `colours` colours, `taxCodes` tax codes (every
// fifth one in situation "500", some written with blanks around) and bar
// codes (one for most products, two or three for some, none for a few). About
// 5% of the products are out of use; costs are sometimes negative or
// missing, groups sometimes blank. The same arguments always give the same rows.
void AddProducts(const QString& path, int products, int grades, int colours, int taxCodes);

}  // namespace sample
