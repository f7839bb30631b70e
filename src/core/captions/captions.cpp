/*
 * Keeps every text the windows show in two languages, and records for each window which piece of
 * which text goes onto a caption, hint, list item, grid column, combo text, title or named
 * message. A CaptionTable holds its own copy of the texts per entry and language slot. LoadBuiltIn
 * fills it from the built-in pairs, Clear empties it, and SetText changes one entry. Lookup,
 * Message and ResolveWindow walk the fixed binding list in order, cut the bound piece out at its
 * bars, trim it, and use the binding's fallback when it is blank.
 */
#include "core/captions/captions.h"

#include "core/io/paths.h"

namespace tervio {

namespace {

// One built-in entry. LoadBuiltIn copies First into language slot 0 and Second into slot 1, and
// Message's last resort reads First.
struct BuiltInPair {
  std::string_view First;
  std::string_view Second;
};

// The built-in texts: English first, Czech second. Entries 8, 9, 11 to 19, 198 to 200,
// 205 and 206 are spare.
constexpr std::array<BuiltInPair, kCaptionCount> kBuiltIn = {{
    {"File|Image: resize, move(VodoDar)|Digitize GeoObject|Map Extent|",
     "Soubor|OrtoVodoDara: umístění|Digitalizace objektů|Mapový Extent|"},  // 0
    {"&Add ...|Import from Applet cfg.file|Clear all points|Save as *.txt|Save all coordinate "
     "into file|Add into Layer",
     "&Přidat ...|Import z konfiguračního souboru appletu|Smazat všechny body|Uložit jako "
     "*.txt|Uložit všechny souřadnice do souboru|Přidat do vrstvy"},  // 1
    {"&Delete ...|New Layer|Create new geoLayer|Add to layer|Add to selected geoLayer",
     "Odeb&rat ...|Nová vrstva|Vytvořit novou geoVrstvu|Přidat do vrstvy|Přidat do vybrané "
     "geoVrstvy"},  // 2
    {"&Open ...|Mouse - DblClick: modify coordinate|Edit coordinate|GeoObject "
     "Type|Point|Line|Polygon",
     "&Otevřít ...|Myš - dvojklik: úprava souřadnic|Úprava souřadnic|Typ "
     "geoObjektu|Bod|Linie|Polygon"},  // 3
    {"O&pen project|Delete current point|Add point|Add new point to geoObject",
     "O&tevři projekt|Vymazat aktuální bod|Přidat|Přidat aktuální bod do geoObjektu"},  // 4
    {"&Save project|X: detail move - add/substract|Y: detail move - add/substract",
     "&Uložit projekt|X: jemný posun - přičíst/odečíst|Y: jemný posun - přičíst/odečíst"},  // 5
    {"&Copy map on clipboard|&Import layer from ASCII",
     "&Kopírovat mapu do schránky|&Import vrstvy z ASCII"},  // 6
    {"&Export map (metafile)|Export layer to ASCII",
     "&Export mapy (metafile)|Export vrstvy do ASCII"},  // 7
    {"", ""},                                            // 8
    {"", ""},                                            // 9
    {"Options|Prior point|Current|Next point|ImageExtent:|Left|Top|Right|Bottom|Hide",
     "Nastavit|Předchozí|Aktuální|Následný|Extent "
     "podkladu:|Levý|Horní|Pravý|Spodní|Schovat"},  // 10
    {"", ""},                                       // 11
    {"", ""},                                       // 12
    {"", ""},                                       // 13
    {"", ""},                                       // 14
    {"", ""},                                       // 15
    {"", ""},                                       // 16
    {"", ""},                                       // 17
    {"", ""},                                       // 18
    {"", ""},                                       // 19
    {"Zoom In|FieldName:|FieldType:|Length:|Places:|Modify field|New field|Delete "
     "field|Default",
     "Zvetšit|NázevPol:|TypPoložky:|Velikost:|Des.míso:|Změnit položku|Nová položka|Zrušit "
     "položku|Původní"},  // 20
    {"Zoom Out|Copy Applet into destination directory ?|Run Applet",
     "Zmenšit|Zkopírovat applet do cílového adresáře ?|Spustit applet"},  // 21
    {"Full Map", "Náhled"},                                               // 22
    {"Label info", "Popis info"},                                         // 23
    {"Label draw", "Popis napiš"},                                        // 24
    {"Label hide", "Popis ukryj"},                                        // 25
    {"Label info/draw/hide", "Popis info/napiš/ukryj"},                   // 26
    {"Clear", "Smazat"},                                                  // 27
    {"Clear all labels", "Smazat všechny popisy"},                        // 28
    {"Open window", "Otevřít okno"},                                      // 29
    {"GeoMap", "GeoMapa"},                                                // 30
    {"Open GeoMap Window ", "Otevřít okno GeoMapy "},                     // 31
    {"Data table", "Datová tabulka"},                                     // 32
    {"Database info table", "Informační tabulka databáze"},               // 33
    {"Select object", "Výběr objektů"},                                   // 34
    {"Make Projects", "Tvorba projektů"},                                 // 35
    {"Set layers", "Nastavení vrstev"},                                   // 36
    {"Setting layer properties (color,label,font...)",
     "Nastavení vlastností vrstvy (barva, popis, písmo...)"},                              // 37
    {"Map legend", "Legenda mapy"},                                                        // 38
    {"MapLegend window", "Okno legendy mapy"},                                             // 39
    {"Current Project", "Aktuální projekt"},                                               // 40
    {"Add,update,clear geoProjects", "Přidat, aktualizovat, smazat geoProjekty"},          // 41
    {"Exit", "Konec"},                                                                     // 42
    {"Open shape file", "Otevřít soubor shape"},                                           // 43
    {"Add shape file", "Přidat soubor shape"},                                             // 44
    {"Delete current layer:", "Odebrat aktuální vrstvu:"},                                 // 45
    {"Open geoProject file:", "Otevřít soubor geoProjektu:"},                              // 46
    {"Save geoProject file:", "Uložit soubor geoProjektu:"},                               // 47
    {"Export map for use..(metafile):", "Export mapy pro další použití..(metafile):"},     // 48
    {"Projects List", "Seznam projektů"},                                                  // 49
    {"Project Name", "Název projektu"},                                                    // 50
    {"About program...", "O programu..."},                                                 // 51
    {"OK|Cancel|FontSize(inc/dec):", "OK|Storno|Velikost písma (+/-):"},                   // 52
    {"Run program: path\\name", "Spustit program: cesta\\název"},                          // 53
    {"Parameter", "Parametr"},                                                             // 54
    {"Print...", "Tisk..."},                                                               // 55
    {"Header:", "Záhlaví:"},                                                               // 56
    {"dblClik - def", "dvojklik - def"},                                                   // 57
    {"Switch geoType ( line <> polygon ) ? ", "Přepnout geoTyp ( linie <> polygon ) ? "},  // 58
    {"Sa&ve ... (*.tvo)|Records left out|Records whose objects have no geometry: %d. A .tvo "
     "file cannot hold such objects, so they are left out together with their table records. "
     "Save anyway?",
     "Ulo&žit ... (*.tvo)|Vynechané záznamy|Záznamy, jejichž objekty nemají geometrii: %d. "
     "Soubor .tvo takové objekty neumí uložit, proto budou vynechány i s jejich záznamy v "
     "tabulce. Přesto uložit?"},        // 59
    {"View data:", "Zobrazení dat:"},   // 60
    {"record", "záznam"},               // 61
    {"full table", "celá tabulka"},     // 62
    {"Set table", "Nastavit tabulku"},  // 63
    {"Setting columns,title,joining databases...",
     "Nastavení sloupců, titulků, připojení databází..."},                                    // 64
    {"Print table", "Tisk tabulky"},                                                          // 65
    {"Define action - dblClick on tableRow", "Definovat akci - dvojklik na řádek tabulky"},   // 66
    {"  Join next database  ", "  Připojit další databázi  "},                                // 67
    {"Main data:", "Hlavní data:"},                                                           // 68
    {"Select main databaseField for join", "Vyberte položku hlavní databáze pro spojení"},    // 69
    {"Open data:", "Otevřená data:"},                                                         // 70
    {"Select open databaseField for join", "Vyberte položku otevřené databáze pro spojení"},  // 71
    {"Open dBase", "Otevřít dBase"},                                                          // 72
    {"Open dataBase file for join", "Otevřít databázový soubor pro spojení"},                 // 73
    {"Join", "Spojit"},                                                                       // 74
    {"Join select dataBase file", "Spojit s vybraným databázovým souborem"},                  // 75
    {"Clear", "Zrušit"},                                                                      // 76
    {"Clear all join", "Zrušit všechna spojení"},                                             // 77
    {"1.column:drag and move... 2.:Edit... 3.: show/hide ",
     "1. sloupec: přetáhnout a posunout... 2.: upravit... 3.: zobrazit/skrýt "},  // 78
    {"...join field", "...položka spojení"},                                      // 79
    {"Edit title", "Upravit titulek"},                                            // 80
    {"Field|Title|Show", "Položka|Titulek|Zobrazit"},                             // 81
    {"Path:", "Cesta:"},                                                          // 82
    {"Parametr:", "Parametr:"},                                                   // 83
    {"Dbl. click - Find geoObject", "Dvojklik - najít geoObjekt"},                // 84
    {"Dbl. click - Run program", "Dvojklik - spustit program"},                   // 85
    {"Current layer:", "Aktuální vrstva:"},                                       // 86
    {"Outline color:", "Barva obrysu:"},                                          // 87
    {"single outline", "jednoduchý obrys"},                                       // 88
    {"double outline", "dvojitý obrys"},                                          // 89
    {"Fill color:", "Barva výplně:"},                                             // 90
    {"Style object:", "Styl objektu:"},                                           // 91
    {"ObjectSize:", "Velikost objektu:"},                                         // 92
    {"Label field:|AutoLabel:", "Položka popisu:|Automatický popis:"},            // 93
    {"Set Label font", "Nastavit písmo popisu"},                                  // 94
    {"Default|Draw", "Výchozí|Kreslit"},                                          // 95
    {"Accept|Clear", "Použít|Smazat"},                                            // 96
    {"dblClik - set font", "dvojklik - nastavit písmo"},                          // 97
    {"Field|Value", "Položka|Hodnota"},                                           // 98
    {"Select Layer:", "Vyberte vrstvu:"},                                         // 99
    {"Database field:", "Položka databáze:"},                                     // 100
    {" Operator ", " Operátor "},                                                 // 101
    {"Select data:", "Vyberte data:"},                                            // 102
    {" Colored GeoObject (normalize by field): ",
     " Obarvení geoObjektů (normalizace podle položky): "},  // 103
    {"default|colored", "výchozí|barevně"},                  // 104
    {"Next select:", "Další výběr:"},                        // 105
    {"Logical operators: or, and, blank",
     "Logické operátory: or (nebo), and (a), blank (nic)"},                           // 106
    {"add select", "přidat výběr"},                                                   // 107
    {"delete line", "smazat řádek"},                                                  // 108
    {"update line", "aktualizovat řádek"},                                            // 109
    {"Clear all select", "Zrušit celý výběr"},                                        // 110
    {"Select", "Vybrat"},                                                             // 111
    {"Layer|Data field| operator|Data|next", "Vrstva|Položka| operátor|Data|další"},  // 112
    {"Erase line:", "Smazat řádek:"},                                                 // 113
    {"Add select", "Přidat výběr"},                                                   // 114
    {"Clear select", "Zrušit výběr"},                                                 // 115
    {"Update select", "Aktualizovat výběr"},                                          // 116
    {"No:|Theme:", "Č.:|Téma:"},                                                      // 117
    {"Load:", "Načíst:"},                                                             // 118
    {"Add current select into project list ?",
     "Přidat aktuální výběr do seznamu projektů ?"},               // 119
    {"Update current select ?", "Aktualizovat aktuální výběr ?"},  // 120
    {"Delete:", "Smazat:"},                                        // 121
    {"Edit geoObject label:", "Editace popisu geoObjektu:"},       // 122
    {"Program guide|Project guide|Empty...",
     "Průvodce programem|Průvodce projektem|Prázdné..."},  // 123
    {"Properties", "Vlastnosti"},                          // 124
    {" Save on exit ", " Uložit při ukončení "},           // 125
    {"Update INI file", "Aktualizovat soubor INI"},        // 126
    {"Project path:", "Cesta k projektům:"},               // 127
    {"Vector path:", "Cesta k vektorům:"},                 // 128
    {"Data table path:", "Cesta k tabulkám:"},             // 129
    {" Redefine HelpKey (e.g.:run program with help file) ",
     " Předefinovat klávesy nápovědy (např.: spuštění programu se souborem nápovědy) "},  // 130
    {"F1|F1+[shift]|F1+[ctrl]|Set directory|DblClick - open dialog|Drive:|Temp directory(NET):",
     "F1|F1+[shift]|F1+[ctrl]|Nastavit adresář|Dvojklik - otevřít dialog|Jednotka:|Dočasný "
     "adresář (NET):"},  // 131
    {"General|Path (destination):|Source file:|Separator:|Mask file|edit mask file|source "
     "file|Generate|Make mask file",
     "Obecné|Cesta (cíl):|Zdrojový soubor:|Oddělovač:|Soubor masky|upravit soubor "
     "masky|zdrojový soubor|Generovat|Vytvořit soubor masky"},          // 132
    {"dbl line/outLine", "dvojitá linie/obrys"},                        // 133
    {"Monitor Event", "Monitor událostí"},                              // 134
    {"Run|Stop|Reset project", "Spustit|Zastavit|Obnovit projekt"},     // 135
    {"Disable|Event", "Vypnout|Událost"},                               // 136
    {"Centre|Blink|Beep|Refresh", "Centrovat|Blikat|Pípnout|Obnovit"},  // 137
    {"Interval/sec:", "Interval/s:"},                                   // 138
    {"List Event", "Seznam událostí"},                                  // 139
    {"Clear List|Save List", "Smazat seznam|Uložit seznam"},            // 140
    {"Max.Lines:", "Max. řádků:"},                                      // 141
    {"Event setting", "Nastavení událostí"},                            // 142
    {"EventFile path:", "Cesta k souboru událostí:"},                   // 143
    {"Interval / second:", "Interval / sekundy:"},                      // 144
    {"EventFile name:", "Název souboru událostí:"},                     // 145
    {"Event Process:", "Zpracování událostí:"},                         // 146
    {"Single file", "Jeden soubor"},                                    // 147
    {"Multiple file", "Více souborů"},                                  // 148
    {"EventFile count", "Počet souborů událostí"},                      // 149
    {"Repeat|Reload projekt", "Opakovat|Znovu načíst projekt"},         // 150
    {"The Events ended...", "Události skončily..."},                    // 151
    {"AppletExport|Export directory|Select applet |Run process",
     "Export appletu|Adresář exportu|Vyberte applet |Spustit proces"},  // 152
    {"Into vector files|All geoObjects|Only selected geoObjects",
     "Do vektorových souborů|Všechny geoObjekty|Jen vybrané geoObjekty"},  // 153
    {"Into database files|All database fields|Only selected fields",
     "Do databázových souborů|Všechny položky databáze|Jen vybrané položky"},  // 154
    {"Applet setting|Config fileName:|Layer_name.zip|Data path:  AppletURL/|Make All",
     "Nastavení appletu|Název konfig. souboru:|Nazev_vrstvy.zip|Cesta k datům:  "
     "AppletURL/|Vytvořit vše"},  // 155
    {"Define dbf action...|File:|exist!|Replace?|Project not exist, select: Current project -> "
     "add select...",
     "Definovat akci dbf...|Soubor:|existuje!|Nahradit?|Projekt neexistuje, zvolte: Aktuální "
     "projekt -> přidat výběr..."},  // 156
    {"Select database field:|Define FileNames...|AppletProjects list",
     "Vyberte položku databáze:|Definovat názvy souborů...|Seznam projektů appletu"},  // 157
    {"Vector name|Database name|DataField1|Constant1|DataField2|Constant2|Clear line|Clear all",
     "Název vektoru|Název databáze|Položka1|Konstanta1|Položka2|Konstanta2|Smazat řádek|Smazat "
     "vše"},  // 158
    {"Select layer:|Select field:|Find text:|equal|within|Find geoObject|Show all..|Close",
     "Vyberte vrstvu:|Vyberte položku:|Hledaný text:|shodně|obsahuje|Najít geoObjekt|Ukázat "
     "vše..|Zavřít"},  // 159
    {"Project name:|Project name with path:|Key [Alt+Del/Alt+Ins]:delete/insert row",
     "Název projektu:|Název projektu s cestou:|Klávesy [Alt+Del/Alt+Ins]: smazat/vložit "
     "řádek"},  // 160
    {"Zoom +|Zoom --|Full Map|Find object|Label Info|Label Draw|Label Clear|Clear "
     "Select|Reload|Projects|#Next|Close|#Find geoObjects...|Select Layer:|Select Field:|Find "
     "Text:|equal|within|Show all..|OK|Close",
     "Zvětšit +|Zmenšit --|Celá mapa|Najít objekt|Popis info|Popis kreslit|Popis smazat|Zrušit "
     "výběr|Načíst znovu|Projekty|#Další|Zavřít|#Najít geoObjekty...|Vyberte vrstvu:|Vyberte "
     "položku:|Hledaný text:|shodně|obsahuje|Ukázat vše..|OK|Zavřít"},  // 161
    {"#Load Projects|Select Project:|Close|#Load List|#Legend|#EventMonitor List|#Run|Stop",
     "#Načíst projekty|Vyberte projekt:|Zavřít|#Načíst seznam|#Legenda|#Seznam monitoru "
     "událostí|#Spustit|Zastavit"},  // 162
    // Options > Language, the extent dialog, the layer file dialogs, the label editor.
    {"Language|English|Czech|Default", "Jazyk|Angličtina|Čeština|Výchozí"},  // 163
    {"Bounds|Left:|Top:|Right:|Bottom:|Paste|Paste the rectangle copied with the zoom box|OK|"
     "Cancel",
     "Hranice|Levý okraj:|Horní okraj:|Pravý okraj:|Dolní okraj:|Vložit|Vložit obdélník "
     "zkopírovaný rámečkem zvětšení|OK|Storno"},  // 164
    {"is not a number|is out of range|Left and right are equal: the width is zero.|Top and "
     "bottom are equal: the height is zero.|The bottom edge is above the top edge.|The "
     "clipboard holds no extent (four numbers: left, top, right, bottom).",
     "není číslo|je mimo rozsah|Levý a pravý okraj jsou stejné: šířka je nulová.|Horní a "
     "dolní okraj jsou stejné: výška je nulová.|Dolní okraj je nad horním.|Schránka "
     "neobsahuje rozsah (čtyři čísla: levý, horní, pravý, dolní okraj)."},  // 165
    {"Layer files|Shape file ESRI|Tervio File|Vector data (GDAL)|All files|Choose layers|The "
     "file holds several layers. Open these:",
     "Soubory vrstev|Soubor shape ESRI|Soubor Tervio|Vektorová data (GDAL)|Všechny "
     "soubory|Vybrat vrstvy|Soubor obsahuje více vrstev. Otevřít tyto:"},  // 166
    {"Edit:", "Upravit:"},                                                 // 167
    // The layer that failed to load.
    {"Layer not opened|Cannot open the layer file:",
     "Vrstva neotevřena|Soubor vrstvy nelze otevřít:"},  // 168
    // Table printing and the structure editor.
    {"Font...|Printer setup...|Print|(columns %1-%2 of %3)",
     "Písmo...|Nastavení tiskárny...|Tisk|(sloupce %1-%2 z %3)"},  // 169
    {"New Database|Ok|Char|Decimal|Float|Date|Boolean",
     "Nová databáze|Ok|Znaky|Celé číslo|Desetinné číslo|Datum|Logická hodnota"},  // 170
    {"Error - data transform!|Error - fielDefinition is not complete!|MaxFields count is|The "
     "length and places must be whole numbers.|The table cannot be saved:|This layer is a part "
     "of a larger shape file; its table cannot be edited here.|The layer has no attribute "
     "table.|Another field already has this name:|The conversion changes %1 values (rows %2). "
     "Change them?|%1 numbers do not fit the length (rows %2); nothing was changed.|The table "
     "was saved, but a join could not be made again:",
     "Chyba - převod dat!|Chyba - definice položky není úplná!|Maximální počet položek je|Délka "
     "a desetinná místa musí být celá čísla.|Tabulku nelze uložit:|Tato vrstva je částí většího "
     "souboru shape; její tabulku zde nelze upravit.|Vrstva nemá atributovou tabulku.|Jiná "
     "položka už má tento název:|Převod změní hodnoty: %1 (řádky %2). Změnit je?|Čísla se "
     "nevejdou do délky: %1 (řádky %2); nic se nezměnilo.|Tabulka byla uložena, ale spojení "
     "nelze znovu vytvořit:"},  // 171
    // The main window's find button, the find window's list commands, the selection
    // window's combo texts and its question box.
    {"Find", "Najít"},  // 172
    {"Reset|Save |Load|ListBox Tervio (*.LSB)|Dbl. click - zoom to the geoObject",
     "Obnovit výběr|Uložit|Načíst|Seznam Tervio (*.LSB)|Dvojklik - přiblížit geoObjekt"},  // 173
    {"...dataField|...beginColor|...endColor|Waring !!|The value is empty: choose or type the "
     "value to compare with.",
     "...datováPoložka|...počátečníBarva|...koncováBarva|Varování !!|Hodnota je prázdná: "
     "vyberte nebo zadejte hodnotu k porovnání."},  // 174
    // The attribute table window, its settings dialog and its row action dialog.
    {"GeoDatabase: |Edit structure|Edit the structure of the table (fields, types, "
     "lengths)|Copy rows|Save as CSV...|CSV table|Cannot save the table:",
     "GeoDatabase: |Upravit strukturu|Upravit strukturu tabulky (položky, typy, "
     "délky)|Kopírovat řádky|Uložit jako CSV...|Tabulka CSV|Tabulku nelze uložit:"},  // 175
    {" file not found| path not found| access denied| out of memory| dll not found",
     " soubor nenalezen| cesta nenalezena| přístup odepřen| nedostatek paměti| knihovna dll "
     "nenalezena"},  // 176
    {"SetGrid|Ok|Cancel|Error - table setting.|Yes|No|A column title cannot be empty.",
     "Nastavení tabulky|Ok|Storno|Chyba - nastavení tabulky.|Ano|Ne|Název sloupce nesmí být "
     "prázdný."},  // 177
    {"Join|The join table does not exist:|The join table cannot be read:|The layer has no "
     "attribute table.|A table cannot be joined with itself.|Both tables together have more "
     "fields than a table can hold.|The layer's table has no field|The join table has no "
     "field|The key fields differ in type: the joined columns stay empty.",
     "Spojení|Připojovaná tabulka neexistuje:|Připojovanou tabulku nelze přečíst:|Vrstva "
     "nemá atributovou tabulku.|Tabulku nelze spojit se sebou samou.|Obě tabulky dohromady "
     "mají víc položek, než tabulka pojme.|Tabulka vrstvy nemá položku|Připojovaná tabulka "
     "nemá položku|Klíčové položky mají různý typ: připojené sloupce zůstanou prázdné."},  // 178
    {"Action - dbl.click on tableRow|...|Choose the program|OK|cancel|Execute|All|File:| "
     "not exsits!|Extension:|Data field:",
     "Akce - dvojklik na řádek tabulky|...|Vybrat program|OK|storno|Spustitelné|Vše|Soubor:| "
     "neexistuje!|Přípona:|Datová položka:"},  // 179
    // The legend and its class label editor.
    {"Legend|New layer name:", "Legenda|Nový název vrstvy:"},  // 180
    {"Edit label|OK|The layer name cannot be empty.",
     "Upravit popis|OK|Název vrstvy nesmí být prázdný."},  // 181
    // The project list, the directory chooser, the log and the progress window.
    {"No:|File not found:|Opening projects is not available in this version.",
     "Č.:|Soubor nenalezen:|Otevírání projektů není v této verzi k dispozici."},  // 182
    {"Places:|Directories:", "Místa:|Adresáře:"},                                 // 183
    {"Log:|Progress", "Protokol:|Průběh"},                                        // 184
    // The picture under the map.
    {"Wrong JPEG file !|Error - create tempLayer !|Image file as background|JPEG "
     "image|Don't save boundFile",
     "Chybný soubor JPEG !|Chyba - nelze vytvořit dočasnou vrstvu !|Obrázek jako "
     "podklad|Obrázek JPEG|Nelze uložit soubor obrysu"},  // 185
    // Opening and saving projects.
    {"Error - read cfg.file:|in project file(file not exists):|Project contents EventLayer: "
     "importLayer:|The project cannot be saved:|Project file Tervio|Events file "
     "TervioMonitor|Cannot create new directories:|...wait... loading ",
     "Chyba - čtení konfig. souboru:|v souboru projektu (soubor neexistuje):|Projekt obsahuje "
     "vrstvu událostí nebo importu:|Projekt nelze uložit:|Soubor projektu Tervio|Soubor "
     "událostí TervioMonitor|Nelze vytvořit nové adresáře:|...čekejte... načítá se "},  // 186
    {"Czech language| CP program - database (source) |Database (target) - for conversion "
     "|Source file:|Converted file:|Choose|Convert|Conversion finished.|Conversion error "
     "!!!|Choose the file to convert|All files|Converting",
     "Český jazyk| CP program - databáze (zdroj) |Databáze (cíl) - pro konverzi |Zdrojový "
     "soubor:|Cílový soubor:|Vyber|Proveď|Konverze ukončena.|Chyba konverze !!!|Vyberte soubor "
     "ke konverzi|Všechny soubory|Konverze"},  // 187
    {"default (sorted IBM)|Czech Windows page 1250|Czech Windows 3.1 CE|Czech "
     "Kamenický|Latin 1 encoding|Latin 2 encoding|ECMA ANSI encoding|ANSI - Czech only by "
     "the generator|IBM - without any diacritics|Sem - IBM without any graphics|Mac encoding",
     "implicitní (setříděno IBM)|čeština Windows page 1250|čeština Windows 3.1 CE|čeština "
     "Kamenických|kodování Latin 1|kodování Latin 2|kodování ECMA ansi|Ansi - česky jen dle "
     "generátoru|Ibm  - bez vsech hacku a carek|Sem - ibm bez jakekoliv grafiky|kodovaní pro "
     "macI"},                         // 188
    {"GIS viewer", "Prohlížeč GIS"},  // 189
    // The event list.
    {"Save List|Text files|The list could not be saved:",
     "Uložit seznam|Textové soubory|Seznam se nepodařilo uložit:"},  // 190
    // The ASCII layer files.
    {"Export to ASCII:|Import from ASCII: |The layer was not imported:|The layer was not "
     "exported:",
     "Export do ASCII:|Import z ASCII: |Vrstva nebyla importována:|Vrstva nebyla "
     "exportována:"},  // 191
    // The event file generator.
    {"EventFile Generator...", "Generátor souborů událostí..."},  // 192
    // The event file generator window.
    {"EventFile Generator|Close|Choose the source file|Text files|All files|File keys|Event "
     "keys (event 1)",
     "Generátor souborů událostí|Zavřít|Vyberte zdrojový soubor|Textové soubory|Všechny "
     "soubory|Klíče souboru|Klíče události (událost 1)"},  // 193
    {"Load cfg.file|Load JPG file|Save metaFile|Loop|Interval sec.|Zoom|Reset map|Reset all "
     "object|Refresh|Message|Count event|Move all objects",
     "Načíst konfig. soubor|Načíst soubor JPG|Uložit metafile|Smyčka|Interval s|Zoom|Obnovit "
     "mapu|Obnovit všechny objekty|Překreslit|Zpráva|Počet událostí|Posunout všechny "
     "objekty"},  // 194
    {"Layer|Object |Object type|Object size|Range color|Fill color|OutLine color|Double "
     "outLine|Centre object|Centre zoom...|Blink object|Reset object|Beep|Move object X|Move "
     "object Y|Move object XY|Message object|Label set|Hide object",
     "Vrstva|Objekt|Typ objektu|Velikost objektu|Barevná škála|Barva výplně|Barva "
     "obrysu|Dvojitý obrys|Vycentrovat objekt|Centrovat a zvětšit...|Blikat objektem|Obnovit "
     "objekt|Pípnout|Posun objektu X|Posun objektu Y|Posun objektu XY|Zpráva objektu|Nastavit "
     "popis|Skrýt objekt"},  // 195
    {"text: a file name or URL|text|whole number|decimal number|1: on|colour: name, index "
     "0..15 or R:G:B|numbers (whole or decimal) and two colours|number; p adds, m "
     "subtracts|two numbers X and Y, each followed by a bar",
     "text: název souboru nebo URL|text|celé číslo|desetinné číslo|1: zapnuto|barva: název, "
     "index 0..15 nebo R:G:B|čísla (celá nebo desetinná) a dvě barvy|číslo; p přičte, m "
     "odečte|dvě čísla X a Y, za každým svislá čára"},  // 196
    {"Monitor fileName is not defined!|Can't create directory:|Can't write file:|Can't read "
     "source file:|The source file has no line with text:|Event files written:",
     "Název souboru monitoru není definován!|Nelze vytvořit adresář:|Nelze zapsat "
     "soubor:|Nelze přečíst zdrojový soubor:|Zdrojový soubor nemá žádný řádek s "
     "textem:|Zapsané soubory událostí:"},  // 197
    // Spare.
    {"", ""},  // 198
    {"", ""},  // 199
    {"", ""},  // 200
    // Digitizing: window titles and controls, the kind hints, the messages.
    {"Digitize|Select Layer|[ XY ]|Delete|X:|Y:",
     "Digitalizace|Výběr vrstvy|[ XY ]|Smazat|X:|Y:"},  // 201
    {"Mouse [L]: new point|Mouse [L]: new point [R]: close polyLine|Mouse [L]: new point [R]: "
     "close polygon",
     "Myš [L]: nový bod|Myš [L]: nový bod [P]: uzavřít linii|Myš [L]: nový bod [P]: uzavřít "
     "polygon"},  // 202
    {"<Editor> database:|The points were not saved:|No layer was made of the points:|The layer "
     "was not saved:|Objects with too few points were left out: %d",
     "<Editor> databáze:|Body nebyly uloženy:|Z bodů nebyla vytvořena vrstva:|Vrstva nebyla "
     "uložena:|Objekty s příliš málo body byly vynechány: %d"},  // 203
    {"Text files", "Textové soubory"},                           // 204
    // Spare.
    {"", ""},  // 205
    {"", ""},  // 206
    // The legend's mark of a layer without a coordinate system.
    {"unknown CRS", "neznámý souřadnicový systém"},  // 207
    // The map's coordinate system dialog and its command in the map window.
    {"Map coordinate system|Search:|OK|Cancel|Map coordinate system...|No coordinate system "
     "matches.",
     "Souřadnicový systém mapy|Hledat:|OK|Zrušit|Souřadnicový systém mapy...|Žádný "
     "souřadnicový systém neodpovídá."},  // 208
    // The web package.
    {"Applet Tervio|TervioEvent", "Applet Tervio|TervioEvent"},  // 209
    {"Can't create directory:|Project contents EventLayer - importLayer:|ExportApplet:|Export "
     "Layer:|The web package was not written:",
     "Nelze vytvořit adresář:|Projekt obsahuje vrstvu událostí - importovanou vrstvu:|Export "
     "appletu:|Export vrstvy:|Webový balíček nebyl zapsán:"},  // 210
    {"Temp directory is not defined.|Set Temp (properties->General)!|Temp directory is not "
     "valid|Cannot open file:|Config file is not valid:|Could not delete |The web package was "
     "refused:",
     "Dočasný adresář není definován.|Nastavte Temp (vlastnosti->Obecné)!|Dočasný adresář není "
     "platný|Nelze otevřít soubor:|Konfigurační soubor není platný:|Nelze smazat |Webový "
     "balíček byl odmítnut:"},  // 211
    {"The layer file is not in the package:|Applet configuration|Every field of the table is "
     "hidden (only the shown fields are exported), layer:",
     "Soubor vrstvy v balíčku chybí:|Konfigurace appletu|Všechna pole tabulky jsou skrytá "
     "(exportují se jen zobrazená pole), vrstva:"},  // 212
    {"A file of this name already exists and no layer of the map was loaded from it. Replace "
     "it?|No: the layer is saved under a new name:|Save project|The layer file is damaged; the "
     "layer keeps what could be read:|The project names files that are not there; these were "
     "used instead:",
     "Soubor tohoto jména už existuje a žádná vrstva mapy z něj nebyla načtena. Nahradit "
     "ho?|Ne: vrstva se uloží pod novým jménem:|Uložit projekt|Soubor vrstvy je poškozený; "
     "vrstva obsahuje to, co šlo přečíst:|Projekt odkazuje na soubory, které tam nejsou; místo "
     "nich byly použity:"},  // 213
}};

using T = CaptionTarget;

// The helpers below are constexpr, so the whole binding list is a constant array. Only Item and
// Column carry an index; the others use 0, and Lookup must be asked with 0 to find them. Cap binds
// a control's caption, with an optional fallback for a blank piece.
constexpr CaptionBinding Cap(std::string_view w, std::string_view c, int e, int p,
                             std::string_view fallback = {}) {
  return {w, c, T::Caption, 0, e, p, fallback};
}
// A control's hint. One piece may serve several hints: EProject, EVector, EData and ETemp of the
// properties dialog all take piece 4 of entry 131, "DblClick - open dialog" in English. With a
// fallback, as in Hint("TAction", "CBleg", 39, 0, "Legend"), a blank entry 39 still gives
// "Legend".
constexpr CaptionBinding Hint(std::string_view w, std::string_view c, int e, int p,
                              std::string_view fallback = {}) {
  return {w, c, T::Hint, 0, e, p, fallback};
}
// Item `index` of a list control such as a radio group, with no fallback, so a blank piece
// resolves to nothing and ResolveWindow reports nothing for that item. RadioGroup2 of the
// properties dialog starts at piece 1 of entry 188, so its item 0 reads the same text as item 1 of
// RadioGroup1.
constexpr CaptionBinding Item(std::string_view w, std::string_view c, int index, int e, int p) {
  return {w, c, T::Item, index, e, p, {}};
}
// The title of grid column `index`. The selection window's grid takes pieces 0 to 4 of entry 112
// for its columns 0 to 4. Piece 2 is " operator" with its leading blank, which Resolve trims away.
constexpr CaptionBinding Column(std::string_view w, std::string_view c, int index, int e, int p,
                                std::string_view fallback = {}) {
  return {w, c, T::Column, index, e, p, fallback};
}
// A window's own title. The control name is empty, so Lookup finds it only when asked with an
// empty control.
constexpr CaptionBinding Title(std::string_view w, int e, int p, std::string_view fallback = {}) {
  return {w, {}, T::Title, 0, e, p, fallback};
}
// The text a control holds, with no fallback. The join dialog's two combo boxes both start with
// piece 0 of entry 79, "...join field" in English.
constexpr CaptionBinding Text(std::string_view w, std::string_view c, int e, int p) {
  return {w, c, T::Text, 0, e, p, {}};
}
// A message; piece -1 takes the entry's whole text.
constexpr CaptionBinding Msg(std::string_view w, std::string_view name, int e, int p) {
  // The control slot carries the message's name, and Message() matches only Message-target
  // bindings, so a message and a control of one window may share a name. AppletViewerCaptions uses
  // piece -1 and so takes all of entry 161, bars and "#" marks included.
  return {w, name, T::Message, 0, e, p, {}};
}

// Where every piece goes. Windows appear in the order in which captions are applied.
constexpr CaptionBinding kBindings[] = {
    // Main window: menu, tool buttons, window buttons.
    Cap("TAction", "FileMenu", 0, 0),
    Cap("TAction", "AddMM", 1, 0),
    Cap("TAction", "DeleteMM", 2, 0),
    Cap("TAction", "OpenMM", 3, 0),
    Cap("TAction", "Openhpf", 4, 0),
    Cap("TAction", "Savehpf", 5, 0),
    Cap("TAction", "CopyMM", 6, 0),
    Cap("TAction", "ExportMM", 7, 0),
    Cap("TAction", "ImportAsciiMM", 6, 1),
    Cap("TAction", "ExportAsciiMM", 7, 1),
    Cap("TAction", "Savesig1", 59, 0),
    Cap("TAction", "OptionsMenu", 10, 0),
    Cap("TAction", "HelpF1MM", 123, 0),
    Cap("TAction", "HelpCtrlF1MM", 123, 1),
    Cap("TAction", "HelpShiftF1MM", 123, 2),
    Cap("TAction", "PropertiesMM", 124, 0),
    Cap("TAction", "AboutMM", 51, 0),
    Hint("TAction", "ZoomIn", 20, 0),
    Hint("TAction", "ZoomOut", 21, 0),
    Hint("TAction", "Reset", 22, 0),
    Cap("TAction", "BLabel", 23, 0),
    Hint("TAction", "BLabel", 26, 0),
    Cap("TAction", "BLabelX", 27, 0),
    Hint("TAction", "BLabelX", 28, 0),
    Cap("TAction", "GBWindows", 29, 0),
    Cap("TAction", "CBMap", 30, 0),
    Hint("TAction", "CBMap", 31, 0),
    Cap("TAction", "CBData", 32, 0),
    Hint("TAction", "CBData", 33, 0),
    Cap("TAction", "CBSelOb", 34, 0),
    Hint("TAction", "CBSelOb", 34, 0, "Select object"),
    Cap("TAction", "CBLay", 36, 0),
    Hint("TAction", "CBLay", 37, 0, "Set layers"),
    Cap("TAction", "CBleg", 38, 0),
    Hint("TAction", "CBleg", 39, 0, "Legend"),
    Cap("TAction", "CBProj", 40, 0),
    Hint("TAction", "CBProj", 41, 0, "Add,update,clear geoProjects"),
    Cap("TAction", "CBLProj", 49, 0),
    Hint("TAction", "CBLProj", 49, 0, "List of geoProjects"),
    Cap("TAction", "CBFind", 172, 0),
    Hint("TAction", "CBFind", 159, 5, "Find geoObject"),
    Cap("TAction", "ChBMonitor", 134, 0),
    Hint("TAction", "ChBMonitor", 134, 0, "Monitor Event"),
    Cap("TAction", "Button1", 42, 0),
    Msg("TAction", "LabelInfo", 23, 0),
    Msg("TAction", "LabelDraw", 24, 0),
    Msg("TAction", "LabelHide", 25, 0),
    Msg("TAction", "OpenLayerTitle", 43, 0),
    Msg("TAction", "AddLayerTitle", 44, 0),
    Msg("TAction", "DeleteLayerText", 45, 0),
    Msg("TAction", "OpenProjectTitle", 46, 0),
    Msg("TAction", "SaveProjectTitle", 47, 0),
    Msg("TAction", "ExportMapTitle", 48, 0),
    Msg("TAction", "SaveLayerTitle", 59, 0),
    Msg("TAction", "SaveLeftOutTitle", 59, 1),
    Msg("TAction", "SaveLeftOutText", 59, 2),
    Msg("TAction", "ImportAsciiTitle", 6, 1),
    Msg("TAction", "ExportAsciiTitle", 7, 1),
    Msg("TAction", "ExportAsciiProgress", 191, 0),
    Msg("TAction", "ImportAsciiProgress", 191, 1),
    Msg("TAction", "ImportAsciiFailed", 191, 2),
    Msg("TAction", "ExportAsciiFailed", 191, 3),
    Cap("TAction", "LanguageMenu", 163, 0),
    Cap("TAction", "EnglishMM", 163, 1),
    Cap("TAction", "CzechMM", 163, 2),
    Cap("TAction", "DefaultMM", 163, 3),
    Msg("TAction", "LayerFilesFilter", 166, 0),
    Msg("TAction", "ShapeFilter", 166, 1),
    Msg("TAction", "TervioFilter", 166, 2),
    Msg("TAction", "DatasetFilter", 166, 3),
    Msg("TAction", "AllFilesFilter", 166, 4),
    Msg("TAction", "ChooseLayersTitle", 166, 5),
    Msg("TAction", "ChooseLayersText", 166, 6),

    // Map window.
    Title("TViewMap", 30, 0),
    Hint("TViewMap", "SBImage", 0, 1, "Image resize, move  (VodoDar)"),
    Hint("TViewMap", "SBDigi", 0, 2, "Digitize GeoObject"),
    Hint("TViewMap", "SBProp", 0, 3, "Map Extent"),
    Hint("TViewMap", "SBAplS", 1, 1, "Import from Applet cfg.file"),
    Hint("TViewMap", "SBPlus", 20, 0),
    Hint("TViewMap", "SBminus", 21, 0),
    Hint("TViewMap", "SBReset", 22, 0),
    Hint("TViewMap", "SBLbl", 26, 0),
    Hint("TViewMap", "SBLSet", 36, 0),
    Hint("TViewMap", "SBSel", 34, 0),
    Msg("TViewMap", "EditLabelTitle", 122, 0),
    Msg("TViewMap", "EditLabelPrompt", 167, 0),
    Msg("TViewMap", "LoadFailedTitle", 168, 0),
    Msg("TViewMap", "LoadFailedText", 168, 1),

    // Layer style dialog.
    Title("TSetLayerDialog", 36, 0, "Set layers"),
    Cap("TSetLayerDialog", "Label1", 86, 0),
    Cap("TSetLayerDialog", "Label2", 87, 0),
    Cap("TSetLayerDialog", "ChBOline1", 88, 0),
    Cap("TSetLayerDialog", "ChBOline2", 89, 0),
    Cap("TSetLayerDialog", "Label3", 90, 0),
    Cap("TSetLayerDialog", "Label4", 91, 0),
    Cap("TSetLayerDialog", "Label5", 92, 0),
    Cap("TSetLayerDialog", "Label6", 93, 0),
    Cap("TSetLayerDialog", "Label7", 93, 1),
    Cap("TSetLayerDialog", "PFont", 94, 0),
    Cap("TSetLayerDialog", "DB", 95, 0),
    Cap("TSetLayerDialog", "BLabDraw", 95, 1),
    Cap("TSetLayerDialog", "ButSet", 96, 0),
    Cap("TSetLayerDialog", "BLabClear", 96, 1),
    Hint("TSetLayerDialog", "PFont", 97, 0),
    Msg("TSetLayerDialog", "SwitchGeoType", 58, 0),

    // Properties dialog: pages, General page, Event setting page, Export page.
    Title("TPropr", 124, 0),
    Cap("TPropr", "TSGeneral", 132, 0),
    Cap("TPropr", "TSEvent", 142, 0),
    Cap("TPropr", "TSExport", 152, 0),
    Cap("TPropr", "TSAbout", 51, 0),
    Cap("TPropr", "BOk", 52, 0),
    Cap("TPropr", "BCancel", 52, 1),
    Cap("TPropr", "LProject", 127, 0),
    Cap("TPropr", "LVector", 128, 0),
    Cap("TPropr", "LData", 129, 0),
    Cap("TPropr", "LTemp", 131, 6),
    Hint("TPropr", "EProject", 131, 4),
    Hint("TPropr", "EVector", 131, 4),
    Hint("TPropr", "EData", 131, 4),
    Hint("TPropr", "ETemp", 131, 4),
    Cap("TPropr", "GBIni", 125, 0),
    Cap("TPropr", "CBIni", 126, 0),
    Cap("TPropr", "GBHelp", 130, 0),
    Cap("TPropr", "LF1", 131, 0),
    Cap("TPropr", "LF2", 131, 2),  // program 2 runs on Ctrl+F1
    Cap("TPropr", "LF3", 131, 1),  // program 3 runs on Shift+F1
    Cap("TPropr", "LProgram", 53, 0),
    Cap("TPropr", "LParameter", 54, 0),
    Cap("TPropr", "LE1", 143, 0),
    Cap("TPropr", "LME1", 144, 0),
    Cap("TPropr", "LE2", 145, 0),
    Cap("TPropr", "GBProcess", 146, 0),
    Cap("TPropr", "RB1", 147, 0),
    Cap("TPropr", "RB2", 148, 0),
    Cap("TPropr", "LME2", 149, 0),
    Cap("TPropr", "ChBRep", 150, 0),
    Cap("TPropr", "ChBPrj", 150, 1),
    Cap("TPropr", "BGen", 192, 0),
    Cap("TPropr", "LEWPath", 152, 1),
    Cap("TPropr", "RGApplet", 152, 2),
    Cap("TPropr", "ChBRunProcess", 152, 3),
    Cap("TPropr", "GBVector", 153, 0),
    Cap("TPropr", "RBClk", 153, 1),
    Cap("TPropr", "RBsOb", 153, 2),
    Cap("TPropr", "GBDbf", 154, 0),
    Cap("TPropr", "RBClk2", 154, 1),
    Cap("TPropr", "RBSel", 154, 2),
    Cap("TPropr", "GBApplet", 155, 0),
    Cap("TPropr", "LEFname", 155, 1),
    Cap("TPropr", "ChBZip", 155, 2),
    Cap("TPropr", "LEdit2", 155, 3),
    Cap("TPropr", "BMakeAll", 155, 4),
    Cap("TPropr", "LMaE", 52, 2),
    Cap("TPropr", "ChBRun", 21, 2),
    Cap("TPropr", "Button4", 156, 0),
    Cap("TPropr", "Button5", 157, 1),
    Msg("TPropr", "CopyAppletQuestion", 21, 1),
    Msg("TPropr", "FileText", 156, 1),
    Msg("TPropr", "ExistsText", 156, 2),
    Msg("TPropr", "ReplaceQuestion", 156, 3),
    Msg("TPropr", "ProjectMissingText", 156, 4),
    Msg("TPropr", "AppletViewerCaptions", 161, -1),
    Msg("TPropr", "AppletProjectCaptions", 162, -1),
    Item("TPropr", "RGApplet", 0, 209, 0),
    Item("TPropr", "RGApplet", 1, 209, 1),
    Msg("TPropr", "CreateDirFailed", 210, 0),
    Msg("TPropr", "SourceLayer", 210, 1),
    Msg("TPropr", "ExportAppletStep", 210, 2),
    Msg("TPropr", "ExportLayerStep", 210, 3),
    Msg("TPropr", "ExportFailed", 210, 4),
    Cap("TPropr", "TSCzech", 187, 0),
    Cap("TPropr", "RadioGroup1", 187, 1),
    Cap("TPropr", "RadioGroup2", 187, 2),
    Cap("TPropr", "LSource", 187, 3),
    Cap("TPropr", "LDest", 187, 4),
    Cap("TPropr", "Button1", 187, 5),
    Cap("TPropr", "Button2", 187, 6),
    Msg("TPropr", "ConvertDone", 187, 7),
    Msg("TPropr", "ConvertError", 187, 8),
    Msg("TPropr", "ChooseSourceTitle", 187, 9),
    Msg("TPropr", "AllFiles", 187, 10),
    Msg("TPropr", "Converting", 187, 11),
    Item("TPropr", "RadioGroup1", 0, 188, 0),
    Item("TPropr", "RadioGroup1", 1, 188, 1),
    Item("TPropr", "RadioGroup1", 2, 188, 2),
    Item("TPropr", "RadioGroup1", 3, 188, 3),
    Item("TPropr", "RadioGroup1", 4, 188, 4),
    Item("TPropr", "RadioGroup1", 5, 188, 5),
    Item("TPropr", "RadioGroup1", 6, 188, 6),
    Item("TPropr", "RadioGroup1", 7, 188, 7),
    Item("TPropr", "RadioGroup1", 8, 188, 8),
    Item("TPropr", "RadioGroup1", 9, 188, 9),
    Item("TPropr", "RadioGroup1", 10, 188, 10),
    Item("TPropr", "RadioGroup2", 0, 188, 1),
    Item("TPropr", "RadioGroup2", 1, 188, 2),
    Item("TPropr", "RadioGroup2", 2, 188, 3),
    Item("TPropr", "RadioGroup2", 3, 188, 4),
    Item("TPropr", "RadioGroup2", 4, 188, 5),
    Item("TPropr", "RadioGroup2", 5, 188, 6),
    Item("TPropr", "RadioGroup2", 6, 188, 7),
    Item("TPropr", "RadioGroup2", 7, 188, 8),
    Item("TPropr", "RadioGroup2", 8, 188, 9),
    Item("TPropr", "RadioGroup2", 9, 188, 10),
    Cap("TPropr", "LKind", 189, 0),
    Hint("TPropr", "E1", 131, 4),

    // Project list.
    Title("TProjectLst", 49, 0, "List of geoProjects"),
    Column("TProjectLst", "SG", 0, 182, 0),
    Column("TProjectLst", "SG", 1, 50, 0, "Project name"),
    Msg("TProjectLst", "NotFound", 182, 1),
    Msg("TProjectLst", "NoProjectLoader", 182, 2),

    // Event monitor.
    Title("TFMon", 134, 0),
    Cap("TFMon", "BitBtn1", 135, 0),
    Cap("TFMon", "BitBtn2", 135, 1),
    Cap("TFMon", "BitBtn3", 135, 2),
    Cap("TFMon", "GBDisable", 136, 0),
    Cap("TFMon", "GBEvent", 136, 1),
    Cap("TFMon", "B1", 137, 0),
    Cap("TFMon", "B2", 137, 1),
    Cap("TFMon", "B3", 137, 2),
    Cap("TFMon", "B4", 137, 3),
    Cap("TFMon", "LInterval", 138, 0),
    Cap("TFMon", "B5", 139, 0),
    Msg("TFMon", "EventsEnded", 151, 0),

    // Find window.
    Cap("TfindGeo", "Label1", 159, 0),
    Cap("TfindGeo", "Label2", 159, 1),
    Cap("TfindGeo", "Label3", 159, 2),
    Item("TfindGeo", "RG", 0, 159, 3),
    Item("TfindGeo", "RG", 1, 159, 4),
    Cap("TfindGeo", "Button1", 159, 5),
    Title("TfindGeo", 159, 5),
    Cap("TfindGeo", "Button2", 159, 6),
    Cap("TfindGeo", "Button3", 159, 7),
    Cap("TfindGeo", "Reset", 173, 0),
    Cap("TfindGeo", "Button4", 173, 1),
    Cap("TfindGeo", "Button5", 173, 2),
    Hint("TfindGeo", "lst", 173, 4),
    Msg("TfindGeo", "SaveTitle", 173, 1),
    Msg("TfindGeo", "LoadTitle", 173, 2),
    Msg("TfindGeo", "ListFilter", 173, 3),

    // Attribute table window and its two dialogs.
    Cap("TGeoDatabase", "RG", 60, 0),
    Item("TGeoDatabase", "RG", 0, 61, 0),
    Item("TGeoDatabase", "RG", 1, 62, 0),
    Cap("TGeoDatabase", "SBDef", 63, 0),
    Hint("TGeoDatabase", "SBDef", 64, 0),
    Cap("TGeoDatabase", "Print", 65, 0),
    Cap("TGeoDatabase", "BAction", 57, 0),
    Hint("TGeoDatabase", "BAction", 66, 0),
    Column("TGeoDatabase", "SG", 0, 98, 0),
    Column("TGeoDatabase", "SG", 1, 98, 1),
    Cap("TGrid", "GBJoin", 67, 0),
    Cap("TGrid", "LMain", 68, 0),
    Hint("TGrid", "CBJMain", 69, 0),
    Text("TGrid", "CBJMain", 79, 0),
    Cap("TGrid", "LOpen", 70, 0),
    Hint("TGrid", "CBOpen", 71, 0),
    Text("TGrid", "CBOpen", 79, 0),
    Cap("TGrid", "Button1", 72, 0),
    Hint("TGrid", "Button1", 73, 0),
    Cap("TGrid", "Button2", 74, 0),
    Hint("TGrid", "Button2", 75, 0),
    Cap("TGrid", "Button3", 76, 0),
    Hint("TGrid", "Button3", 77, 0),
    Hint("TGrid", "HG", 78, 0),
    Column("TGrid", "HG", 0, 81, 0),
    Column("TGrid", "HG", 1, 81, 1),
    Column("TGrid", "HG", 2, 81, 2),
    Msg("TGrid", "EditTitle", 80, 0),
    Cap("TActionDbf", "LPath", 82, 0),
    Cap("TActionDbf", "LParameter", 83, 0),
    Cap("TActionDbf", "CBFind", 84, 0),
    Cap("TActionDbf", "CBRun", 85, 0),
    Title("TActionDbf", 179, 0),
    Cap("TActionDbf", "SpeedButton1", 179, 1),
    Hint("TActionDbf", "SpeedButton1", 179, 2),
    Cap("TActionDbf", "Button1", 179, 3),
    Cap("TActionDbf", "Button2", 179, 4),
    Cap("TActionDbf", "LExt", 179, 9),
    Cap("TActionDbf", "LData", 179, 10),
    Msg("TActionDbf", "FilterPrograms", 179, 5),
    Msg("TActionDbf", "FilterAll", 179, 6),
    Msg("TActionDbf", "FileText", 179, 7),
    Msg("TActionDbf", "NotExists", 179, 8),
    Msg("TGeoDatabase", "CaptionPrefix", 175, 0),
    Cap("TGeoDatabase", "SBStruct", 175, 1),
    Hint("TGeoDatabase", "SBStruct", 175, 2),
    Msg("TGeoDatabase", "CopyRows", 175, 3),
    Msg("TGeoDatabase", "SaveCsv", 175, 4),
    Msg("TGeoDatabase", "CsvFilter", 175, 5),
    Msg("TGeoDatabase", "CsvFailed", 175, 6),
    Msg("TGeoDatabase", "FieldTitle", 98, 0),
    Msg("TGeoDatabase", "ValueTitle", 98, 1),
    Msg("TGeoDatabase", "Error2", 176, 0),
    Msg("TGeoDatabase", "Error3", 176, 1),
    Msg("TGeoDatabase", "Error5", 176, 2),
    Msg("TGeoDatabase", "Error8", 176, 3),
    Msg("TGeoDatabase", "Error32", 176, 4),
    Title("TGrid", 177, 0),
    Cap("TGrid", "BOk", 177, 1),
    Cap("TGrid", "BCancel", 177, 2),
    Msg("TGrid", "SettingError", 177, 3),
    Msg("TGrid", "Yes", 177, 4),
    Msg("TGrid", "No", 177, 5),
    Msg("TGrid", "EmptyTitle", 177, 6),
    Msg("TGrid", "JoinTitle", 178, 0),
    Msg("TGrid", "TableMissing", 178, 1),
    Msg("TGrid", "TableUnreadable", 178, 2),
    Msg("TGrid", "NoTable", 178, 3),
    Msg("TGrid", "SameTable", 178, 4),
    Msg("TGrid", "TooManyFields", 178, 5),
    Msg("TGrid", "KeyFieldMissing", 178, 6),
    Msg("TGrid", "JoinKeyFieldMissing", 178, 7),
    Msg("TGrid", "KeyTypesDiffer", 178, 8),

    // Selection window.
    Title("TSelectGeo", 34, 0),
    Cap("TSelectGeo", "Label1", 99, 0),
    Cap("TSelectGeo", "Label2", 100, 0),
    Cap("TSelectGeo", "RGLog", 101, 0),
    Cap("TSelectGeo", "Label3", 102, 0),
    Cap("TSelectGeo", "RGColored", 103, 0),
    Item("TSelectGeo", "RGColored", 0, 104, 0),
    Item("TSelectGeo", "RGColored", 1, 104, 1),
    Cap("TSelectGeo", "RGNext", 105, 0),
    Hint("TSelectGeo", "RGNext", 106, 0),
    Cap("TSelectGeo", "Button1", 107, 0),
    Cap("TSelectGeo", "Button5", 108, 0),
    Cap("TSelectGeo", "Button2", 109, 0),
    Cap("TSelectGeo", "Button6", 110, 0),
    Cap("TSelectGeo", "Button3", 111, 0),
    Column("TSelectGeo", "SG", 0, 112, 0),
    Column("TSelectGeo", "SG", 1, 112, 1),
    Column("TSelectGeo", "SG", 2, 112, 2),
    Column("TSelectGeo", "SG", 3, 112, 3),
    Column("TSelectGeo", "SG", 4, 112, 4),
    Cap("TSelectGeo", "CBDbl", 133, 0),
    Msg("TSelectGeo", "EraseLine", 113, 0),
    Msg("TSelectGeo", "EraseLineTitle", 174, 3),
    Msg("TSelectGeo", "DataFieldText", 174, 0),
    Msg("TSelectGeo", "BeginColorText", 174, 1),
    Msg("TSelectGeo", "EndColorText", 174, 2),
    Msg("TSelectGeo", "EmptyData", 174, 4),

    // Project window.
    Title("TGProject", 35, 0),
    Cap("TGProject", "BAdd", 114, 0),
    Cap("TGProject", "BClear", 115, 0),
    Cap("TGProject", "BUpdate", 116, 0),
    Column("TGProject", "SG", 0, 117, 0),
    Column("TGProject", "SG", 1, 117, 1),
    Cap("TGProject", "Label1", 118, 0),
    Msg("TGProject", "AddSelectPrompt", 119, 0),
    Msg("TGProject", "UpdateSelectPrompt", 120, 0),
    Msg("TGProject", "ClearSelectText", 121, 0),
    Msg("TGProject", "ReadError", 186, 0),
    Msg("TGProject", "FileMissing", 186, 1),
    Msg("TGProject", "EventLayer", 186, 2),
    Msg("TGProject", "SaveFailed", 186, 3),
    Msg("TGProject", "ProjectFilter", 186, 4),
    Msg("TGProject", "EventsFilter", 186, 5),
    Msg("TGProject", "CreateDirFailed", 186, 6),
    Msg("TGProject", "Loading", 186, 7),
    Msg("TGProject", "TempPrompt", 152, 1),
    Msg("TGProject", "NoTempDir", 211, 0),
    Msg("TGProject", "SetTempDir", 211, 1),
    Msg("TGProject", "TempDirInvalid", 211, 2),
    Msg("TGProject", "CannotOpenFile", 211, 3),
    Msg("TGProject", "ConfigNotValid", 211, 4),
    Msg("TGProject", "CouldNotDelete", 211, 5),
    Msg("TGProject", "PackageRefused", 211, 6),
    Msg("TGProject", "PackageFileMissing", 212, 0),
    Msg("TGProject", "ConfigFilter", 212, 1),

    // Digitizing window, coordinate editor and layer chooser.
    Cap("TFClip", "RGObject", 3, 3),
    Item("TFClip", "RGObject", 0, 3, 4),
    Item("TFClip", "RGObject", 1, 3, 5),
    Item("TFClip", "RGObject", 2, 3, 6),
    Hint("TFClip", "CMemo", 3, 1),
    Hint("TFClip", "Clear", 1, 2),
    Cap("TFClip", "ButtonSave", 1, 3),
    Hint("TFClip", "ButtonSave", 1, 4),
    Cap("TFClip", "ButtonAdd", 1, 5),
    Cap("TFClip", "Button3", 2, 1),
    Hint("TFClip", "Button3", 2, 2),
    Title("TFEdit", 3, 2),
    Item("TFEdit", "RG", 0, 10, 1),
    Item("TFEdit", "RG", 1, 10, 2),
    Item("TFEdit", "RG", 2, 10, 3),
    Hint("TFEdit", "Button3", 4, 1),
    Cap("TFEdit", "Button2", 4, 2),
    Hint("TFEdit", "Button2", 4, 3),
    Hint("TFEdit", "EX", 5, 1),
    Hint("TFEdit", "EY", 5, 2),
    Cap("TFAddInLay", "BAdd", 2, 3),
    Hint("TFAddInLay", "BAdd", 2, 4),
    Title("TFClip", 201, 0),
    Cap("TFClip", "Clear", 27, 0),
    Title("TFAddInLay", 201, 1),
    Cap("TFEdit", "RG", 201, 2),
    Cap("TFEdit", "Button3", 201, 3),
    Cap("TFEdit", "LX", 201, 4),
    Cap("TFEdit", "LY", 201, 5),
    Cap("TFEdit", "Button1", 52, 0),
    Msg("TFClip", "HintPoint", 202, 0),
    Msg("TFClip", "HintLine", 202, 1),
    Msg("TFClip", "HintPolygon", 202, 2),
    Msg("TFClip", "EditorTitle", 203, 0),
    Msg("TFClip", "SaveFailed", 203, 1),
    Msg("TFClip", "LayerFailed", 203, 2),
    Msg("TFClip", "LayerSaveFailed", 203, 3),
    Msg("TFClip", "ObjectsLeftOut", 203, 4),
    Msg("TFClip", "TextFiles", 204, 0),

    // Windows that apply their own captions when they are shown.
    Title("TFImage", 10, 4),
    Cap("TFImage", "LLeft", 10, 5),
    Cap("TFImage", "LTop", 10, 6),
    Cap("TFImage", "LRight", 10, 7),
    Cap("TFImage", "LBottom", 10, 8),
    Cap("TFImage", "BHide", 10, 9),
    Cap("TFNewDbf", "LName", 20, 1),
    Cap("TFNewDbf", "LType", 20, 2),
    Cap("TFNewDbf", "LLen", 20, 3),
    Cap("TFNewDbf", "LPlaces", 20, 4),
    Cap("TFNewDbf", "Button0", 20, 5),
    Cap("TFNewDbf", "Button1", 20, 6),
    Cap("TFNewDbf", "Button2", 20, 7),
    Cap("TFNewDbf", "Button3", 20, 8),
    Title("TFNewDbf", 170, 0),
    Cap("TFNewDbf", "BOk", 170, 1),
    Item("TFNewDbf", "CBType", 0, 170, 2),
    Item("TFNewDbf", "CBType", 1, 170, 3),
    Item("TFNewDbf", "CBType", 2, 170, 4),
    Item("TFNewDbf", "CBType", 3, 170, 5),
    Item("TFNewDbf", "CBType", 4, 170, 6),
    Msg("TFNewDbf", "DataTransform", 171, 0),
    Msg("TFNewDbf", "Incomplete", 171, 1),
    Msg("TFNewDbf", "MaxFields", 171, 2),
    Msg("TFNewDbf", "BadNumber", 171, 3),
    Msg("TFNewDbf", "SaveFailed", 171, 4),
    Msg("TFNewDbf", "SplitTable", 171, 5),
    Msg("TFNewDbf", "NoTable", 171, 6),
    Msg("TFNewDbf", "NameTaken", 171, 7),
    Msg("TFNewDbf", "ValuesChange", 171, 8),
    Msg("TFNewDbf", "ValuesTooLong", 171, 9),
    Msg("TFNewDbf", "JoinAgain", 171, 10),
    Title("TListEv", 139, 0),
    Cap("TListEv", "BitBtn1", 140, 0),
    Cap("TListEv", "BitBtn2", 140, 1),
    Cap("TListEv", "LMaxLines", 141, 0),
    Msg("TListEv", "SaveTitle", 190, 0),
    Msg("TListEv", "TextFiles", 190, 1),
    Msg("TListEv", "SaveFailed", 190, 2),
    Title("TPrnForm", 55, 0),
    Cap("TPrnForm", "LTitle", 56, 0),
    Cap("TPrnForm", "SBFont", 169, 0),
    Cap("TPrnForm", "SBSetP", 169, 1),
    Cap("TPrnForm", "SBPrint", 169, 2),
    Msg("TPrnForm", "ColumnsNote", 169, 3),
    Title("TFSetDir", 131, 3),
    Cap("TFSetDir", "LDrive", 131, 5),
    Cap("TFSetDir", "LPlaces", 183, 0),
    Cap("TFSetDir", "LDirs", 183, 1),
    Cap("TFSetDir", "BOk", 52, 0),
    Cap("TFSetDir", "BCancel", 52, 1),
    Title("TLogF", 184, 0),
    Msg("TFGague", "DefaultTitle", 184, 1),
    Cap("TGenerator", "LDest", 132, 1),
    Cap("TGenerator", "LSource", 132, 2),
    Cap("TGenerator", "LSeparator", 132, 3),
    Cap("TGenerator", "RadioGroup1", 132, 4),
    Item("TGenerator", "RadioGroup1", 0, 132, 5),
    Item("TGenerator", "RadioGroup1", 1, 132, 6),
    Cap("TGenerator", "BGenerate", 132, 7),
    Cap("TGenerator", "BMakeMask", 132, 8),
    Title("TGenerator", 193, 0),
    Cap("TGenerator", "BClose", 193, 1),
    Cap("TGenerator", "GBFile", 193, 5),
    Cap("TGenerator", "GBEvent", 193, 6),
    Hint("TGenerator", "Edit1", 131, 4),
    Hint("TGenerator", "Edit2", 131, 4),
    Cap("TGenerator", "CBLoad", 194, 0),
    Cap("TGenerator", "CBLoadJpg", 194, 1),
    Cap("TGenerator", "CBSaveMeta", 194, 2),
    Cap("TGenerator", "CBLoop", 194, 3),
    Cap("TGenerator", "CBInterval", 194, 4),
    Cap("TGenerator", "CBZoom", 194, 5),
    Cap("TGenerator", "CBResetMap", 194, 6),
    Cap("TGenerator", "CBResetAll", 194, 7),
    Cap("TGenerator", "CBRefresh", 194, 8),
    Cap("TGenerator", "CBMessage", 194, 9),
    Cap("TGenerator", "CBCount", 194, 10),
    Cap("TGenerator", "CBMoveAll", 194, 11),
    Cap("TGenerator", "CBLayer", 195, 0),
    Cap("TGenerator", "CBObject", 195, 1),
    Cap("TGenerator", "CBObjectType", 195, 2),
    Cap("TGenerator", "CBObjectSize", 195, 3),
    Cap("TGenerator", "CBRange", 195, 4),
    Cap("TGenerator", "CBFill", 195, 5),
    Cap("TGenerator", "CBOutLine", 195, 6),
    Cap("TGenerator", "CBDblOutLine", 195, 7),
    Cap("TGenerator", "CBCentre", 195, 8),
    Cap("TGenerator", "CBCentreZoom", 195, 9),
    Cap("TGenerator", "CBBlink", 195, 10),
    Cap("TGenerator", "CBReset", 195, 11),
    Cap("TGenerator", "CBBeep", 195, 12),
    Cap("TGenerator", "CBMoveX", 195, 13),
    Cap("TGenerator", "CBMoveY", 195, 14),
    Cap("TGenerator", "CBMoveXY", 195, 15),
    Cap("TGenerator", "CBMessageObj", 195, 16),
    Cap("TGenerator", "CBLabelSet", 195, 17),
    Cap("TGenerator", "CBHide", 195, 18),
    Hint("TGenerator", "CBLoad", 196, 0),
    Hint("TGenerator", "CBLoadJpg", 196, 0),
    Hint("TGenerator", "CBSaveMeta", 196, 1),
    Hint("TGenerator", "CBLoop", 196, 2),
    Hint("TGenerator", "CBInterval", 196, 2),
    Hint("TGenerator", "CBZoom", 196, 3),
    Hint("TGenerator", "CBResetMap", 196, 4),
    Hint("TGenerator", "CBResetAll", 196, 4),
    Hint("TGenerator", "CBRefresh", 196, 4),
    Hint("TGenerator", "CBMessage", 196, 1),
    Hint("TGenerator", "CBCount", 196, 4),
    Hint("TGenerator", "CBMoveAll", 196, 4),
    Hint("TGenerator", "CBLayer", 196, 2),
    Hint("TGenerator", "CBObject", 196, 2),
    Hint("TGenerator", "CBObjectType", 196, 2),
    Hint("TGenerator", "CBObjectSize", 196, 2),
    Hint("TGenerator", "CBRange", 196, 6),
    Hint("TGenerator", "CBFill", 196, 5),
    Hint("TGenerator", "CBOutLine", 196, 5),
    Hint("TGenerator", "CBDblOutLine", 196, 4),
    Hint("TGenerator", "CBCentre", 196, 4),
    Hint("TGenerator", "CBCentreZoom", 196, 4),
    Hint("TGenerator", "CBBlink", 196, 4),
    Hint("TGenerator", "CBReset", 196, 4),
    Hint("TGenerator", "CBBeep", 196, 4),
    Hint("TGenerator", "CBMoveX", 196, 7),
    Hint("TGenerator", "CBMoveY", 196, 7),
    Hint("TGenerator", "CBMoveXY", 196, 8),
    Hint("TGenerator", "CBMessageObj", 196, 1),
    Hint("TGenerator", "CBLabelSet", 196, 1),
    Hint("TGenerator", "CBHide", 196, 4),
    Msg("TGenerator", "NoFileName", 197, 0),
    Msg("TGenerator", "CantCreateDir", 197, 1),
    Msg("TGenerator", "CantWrite", 197, 2),
    Msg("TGenerator", "CantReadSource", 197, 3),
    Msg("TGenerator", "SourceEmpty", 197, 4),
    Msg("TGenerator", "Written", 197, 5),
    Msg("TGenerator", "SourceTitle", 193, 2),
    Msg("TGenerator", "TextFiles", 193, 3),
    Msg("TGenerator", "AllFiles", 193, 4),
    Title("TAppName", 157, 1),
    Cap("TAppName", "Label1", 157, 0),
    Column("TAppName", "SG", 0, 158, 0),
    Column("TAppName", "SG", 1, 158, 1),
    Column("TAppName", "SG", 2, 158, 2),
    Column("TAppName", "SG", 3, 158, 3),
    Column("TAppName", "SG", 4, 158, 4),
    Column("TAppName", "SG", 5, 158, 5),
    Cap("TAppName", "BClearLine", 158, 6),
    Cap("TAppName", "BClearAll", 158, 7),
    Cap("TAppName", "BOk", 52, 0),
    Title("TApplAct", 157, 2),
    Column("TApplAct", "SG", 0, 160, 0),
    Column("TApplAct", "SG", 1, 160, 1),
    Hint("TApplAct", "SG", 160, 2),
    Title("TFBounds", 164, 0),
    Cap("TFBounds", "LLeft", 164, 1),
    Cap("TFBounds", "LTop", 164, 2),
    Cap("TFBounds", "LRight", 164, 3),
    Cap("TFBounds", "LBottom", 164, 4),
    Cap("TFBounds", "SpeedButton1", 164, 5),
    Hint("TFBounds", "SpeedButton1", 164, 6),
    Cap("TFBounds", "BOk", 164, 7),
    Cap("TFBounds", "BCancel", 164, 8),
    Msg("TFBounds", "NotANumber", 165, 0),
    Msg("TFBounds", "OutOfRange", 165, 1),
    Msg("TFBounds", "ZeroWidth", 165, 2),
    Msg("TFBounds", "ZeroHeight", 165, 3),
    Msg("TFBounds", "BottomAboveTop", 165, 4),
    Msg("TFBounds", "NoExtent", 165, 5),
    Title("TGeoLegend", 180, 0, "Legend"),
    Msg("TGeoLegend", "RenamePrompt", 180, 1),
    Msg("TGeoLegend", "UnknownCrs", 207, 0),
    Title("TFCrs", 208, 0, "Map coordinate system"),
    Cap("TFCrs", "LSearch", 208, 1),
    Cap("TFCrs", "BOk", 208, 2),
    Cap("TFCrs", "BCancel", 208, 3),
    Hint("TViewMap", "SBCrs", 208, 4),
    Msg("TFCrs", "NoMatch", 208, 5),
    Title("TLGrid", 181, 0, "Edit label"),
    Cap("TLGrid", "BitBtn1", 181, 1),
    Msg("TLGrid", "EmptyName", 181, 2),
    Msg("TViewMap", "WrongJpeg", 185, 0),
    Msg("TViewMap", "TempLayerError", 185, 1),
    Msg("TViewMap", "ImageOpenTitle", 185, 2),
    Msg("TViewMap", "JpegFilter", 185, 3),
    Msg("TViewMap", "OutlineNotSaved", 185, 4),
    Msg("TPropr", "AllFieldsHidden", 212, 2),
    Msg("TGProject", "ReplaceLayerFile", 213, 0),
    Msg("TGProject", "ReplaceLayerFileNo", 213, 1),
    Msg("TGProject", "ReplaceLayerFileTitle", 213, 2),
    Msg("TViewMap", "LayerPartlyRead", 213, 3),
    Msg("TGProject", "FilesFoundElsewhere", 213, 4),
};

// Text returns this by reference for an entry out of range. As a namespace-scope object it
// outlives every caller, which a temporary would not.
const std::string kEmpty;

// Slot 0 for kFirstLanguage and slot 1 for every other value, so an unknown language number reads
// and writes the second language instead of failing.
int LanguageSlot(int language) {
  return language == kFirstLanguage ? 0 : 1;
}

// Entries run from 0 to kCaptionCount - 1. Text, SetText and BuiltInText quietly refuse any other
// entry.
bool ValidEntry(int entry) {
  return entry >= 0 && entry < kCaptionCount;
}

// Piece `piece` of `text` (-1: the whole text); empty when the text has fewer pieces.
std::string_view PieceOf(std::string_view text, int piece) {
  // Piece -1, or any negative number, asks for the whole text, bars included.
  if (piece < 0) return text;
  std::size_t begin = 0;
  // Skips `piece` bars. In "OK|Cancel|FontSize(inc/dec):" with piece 1, the first bar is at 2, so
  // begin becomes 3 and the piece is "Cancel". Piece 3 runs out of bars and gives the empty view.
  for (int i = 0; i < piece; ++i) {
    const std::size_t bar = text.find('|', begin);
    if (bar == std::string_view::npos) return {};
    begin = bar + 1;
  }
  const std::size_t bar = text.find('|', begin);
  // The last piece has no bar after it and runs to the end. A text ending in a bar has an empty
  // piece after it: piece 4 of entry 0 is empty.
  return text.substr(begin, bar == std::string_view::npos ? std::string_view::npos : bar - begin);
}

}  // namespace

// Empties both language slots of every entry. Afterwards Resolve yields only fallbacks, Lookup and
// ResolveWindow give nothing for bindings without one, and Message turns to the built-in English
// piece.
void CaptionTable::Clear() {
  for (auto& pair : texts_) {
    pair[0].clear();
    pair[1].clear();
  }
}

// Overwrites every entry with its built-in pair and undoes any SetText. The spare entries become
// empty strings.
void CaptionTable::LoadBuiltIn() {
  for (int i = 0; i < kCaptionCount; ++i) {
    texts_[i][0] = std::string(kBuiltIn[i].First);
    texts_[i][1] = std::string(kBuiltIn[i].Second);
  }
}

// The stored text of an entry, neither split nor trimmed. The reference names the table's own
// string, so a later SetText, Clear or LoadBuiltIn on that entry changes what it reads.
const std::string& CaptionTable::Text(int entry, int language) const {
  return ValidEntry(entry) ? texts_[entry][LanguageSlot(language)] : kEmpty;
}

// Replaces one language slot of one entry, keeping the text as given, bars and padding included.
// An entry out of range is ignored, and any language other than the first goes to slot 1.
void CaptionTable::SetText(int entry, int language, std::string text) {
  if (ValidEntry(entry)) texts_[entry][LanguageSlot(language)] = std::move(text);
}

// Every piece of an entry, untrimmed, unlike Resolve. At least one piece always comes back: an
// empty or invalid entry gives one empty string, and "A|B|" gives "A", "B" and a last empty "".
std::vector<std::string> CaptionTable::Pieces(int entry, int language) const {
  std::vector<std::string> out;
  const std::string& text = Text(entry, language);
  std::size_t begin = 0;
  while (true) {
    const std::size_t bar = text.find('|', begin);
    // npos as the length takes the rest of the text for the last piece.
    out.push_back(text.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
    if (bar == std::string::npos) break;
    begin = bar + 1;
  }
  return out;
}

// One piece as PieceOf cuts it, untrimmed and copied. Piece -1 gives the whole text, and a piece
// past the last bar gives an empty string.
std::string CaptionTable::Piece(int entry, int piece, int language) const {
  return std::string(PieceOf(Text(entry, language), piece));
}

// The text a binding shows: its piece of the entry in `language`, trimmed by Trim. Padding in the
// texts never reaches a control this way. Piece 7 of entry 186, "...wait... loading " in English,
// comes back without its last blank, and entry 67 loses the blanks on both sides.
std::optional<std::string> CaptionTable::Resolve(const CaptionBinding& binding,
                                                 int language) const {
  std::string text = std::string(Trim(PieceOf(Text(binding.Entry, language), binding.Piece)));
  // A blank piece falls back to the binding's fallback, and without one to nothing. An invalid
  // entry reads as empty through Text and takes the same path.
  if (!text.empty()) return text;
  if (!binding.Fallback.empty()) return std::string(binding.Fallback);
  return std::nullopt;
}

// The first binding that matches window, control, target and index decides, so a later duplicate
// is never read. Lookup("TSelectGeo", "SG", CaptionTarget::Column, language, 3) takes piece 3 of
// entry 112, "Data" in English.
std::optional<std::string> CaptionTable::Lookup(std::string_view window, std::string_view control,
                                                CaptionTarget target, int language,
                                                int index) const {
  for (const CaptionBinding& b : kBindings) {
    if (b.Window == window && b.Control == control && b.Target == target && b.Index == index) {
      // Returns at the first match even when it resolves to nothing, so a later binding never
      // stands in for a blank one.
      return Resolve(b, language);
    }
  }
  // No binding at all gives the same nullopt as a blank piece without a fallback, so callers
  // cannot tell the two apart.
  return std::nullopt;
}

// A named message of a window. Only the first Message binding with that window and name is used.
// When both the loaded text and the fallback are blank, it takes the same piece of the built-in
// English text, whatever `language` asks for.
std::string CaptionTable::Message(std::string_view window, std::string_view name,
                                  int language) const {
  for (const CaptionBinding& b : kBindings) {
    if (b.Window != window || b.Control != name || b.Target != CaptionTarget::Message) continue;
    if (std::optional<std::string> text = Resolve(b, language)) return *text;
    // Reads the built-in table directly, not this table's slot 0, so a cleared table, or one
    // loaded with a blank English text, still shows the message. The result is trimmed like
    // Resolve's.
    return std::string(Trim(PieceOf(kBuiltIn[b.Entry].First, b.Piece)));
  }
  // An unknown window or name gives the empty string, not an error.
  return {};
}

// Every binding of one window, in list order, paired with its resolved text. Bindings that resolve
// to nothing are left out, so the caller sees only the controls that get a text.
std::vector<ResolvedCaption> CaptionTable::ResolveWindow(std::string_view window,
                                                         int language) const {
  std::vector<ResolvedCaption> out;
  for (const CaptionBinding& b : kBindings) {
    if (b.Window != window) continue;
    // The pointer refers to the static binding list, so it stays valid after this table is changed
    // or destroyed.
    if (std::optional<std::string> text = Resolve(b, language)) out.push_back({&b, *text});
  }
  return out;
}

// Static: reads the built-in pairs, not a table's texts, so it gives what LoadBuiltIn would
// restore. An entry out of range gives an empty view, and every view refers to constant data.
std::string_view CaptionTable::BuiltInText(int entry, int language) {
  if (!ValidEntry(entry)) return {};
  return LanguageSlot(language) == 0 ? kBuiltIn[entry].First : kBuiltIn[entry].Second;
}

// The whole binding list as a read-only span over static data, needing no table.
std::span<const CaptionBinding> CaptionTable::Bindings() {
  return kBindings;
}

// Every binding of one window, in list order, resolved or not. Unlike ResolveWindow it needs no
// table and skips nothing.
std::vector<const CaptionBinding*> CaptionTable::WindowBindings(std::string_view window) {
  std::vector<const CaptionBinding*> out;
  for (const CaptionBinding& b : kBindings) {
    if (b.Window == window) out.push_back(&b);
  }
  return out;
}

// Each window name once, in the order it first appears: the list begins "TAction", "TViewMap",
// "TSetLayerDialog", "TPropr". TViewMap has more bindings near the end of the list but is not
// named twice.
std::vector<std::string_view> CaptionTable::Windows() {
  std::vector<std::string_view> out;
  for (const CaptionBinding& b : kBindings) {
    bool seen = false;
    // Scans the names found so far for every binding. The cost grows with the square of the list's
    // size, but the list is fixed.
    for (std::string_view w : out) seen = seen || w == b.Window;
    if (!seen) out.push_back(b.Window);
  }
  return out;
}

}  // namespace tervio
