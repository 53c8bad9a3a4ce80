package yaml

// Name is selected through the import.
const Name = "yaml"
