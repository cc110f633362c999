table tandemscanRepeat
"Tandem repeats found by tandemscan (-bed): one line per repeat, BED6+3"
    (
    string  chrom;       "Name of the sequence: the first word of its header line, or the file name"
    uint    chromStart;  "Start of the first copy, 0-based"
    uint    chromEnd;    "End of the last copy (excluded), cut at the end of the sequence"
    string  name;        "Letters of the first copy for units of up to 20 letters, else the unit length and bp"
    uint    score;       "Number of copies, at most 1000"
    char[1] strand;      "Always ."
    uint    unitLength;  "Length of the first copy, in letters"
    uint    copies;      "Number of copies; 1 for a copy listed alone"
    float   identity;    "Copy identity: percent of compared positions where a further copy has the first copy's base"
    )
