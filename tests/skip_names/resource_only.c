/* The skip-name resource DLLs hold strings only; this is their one object file. */
int ordalis_resource_only;
